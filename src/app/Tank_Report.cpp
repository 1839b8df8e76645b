#include "app/Tank_Report.h"

#include "engine/physics/Body.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/ai/ID_Settings_CS.h"

namespace Brackenfold::Oakrun::App {

std::vector<Tank_State> Tank_States(const Engine::Scene& scene) {
    std::vector<Tank_State> out;
    for (const ID_Settings_CS* id : scene.findAll<ID_Settings_CS>()) {
        const Engine::Node& root = id->node();
        Tank_State s;
        s.name = root.name();
        const Engine::Body* body = root.findInChildren<Engine::Body>();
        const Engine::Transform& t = body ? body->node().transform() : root.transform();
        s.position = t.position();
        s.eulerAngles = t.eulerAngles();
        if (body) s.velocity = body->velocity();
        s.speed = Engine::length(s.velocity);
        out.push_back(s);
    }
    return out;
}

} // namespace Brackenfold::Oakrun::App
