/*
 * Takes a snapshot of each tank by walking down from its ID_Settings_CS node to the hull body, the
 * damage centre and the cannons. It copies plain values out, so the result holds no pointers into
 * the scene.
 */
#include "app/Tank_Report.h"

#include "engine/physics/Body.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/ai/ID_Settings_CS.h"
#include "game/damage/Damage_Control_Center_CS.h"
#include "game/weapons/Cannon_Fire_CS.h"

namespace Brackenfold::Oakrun::App {

std::vector<Tank_State> Tank_States(const Engine::Scene& scene) {
    std::vector<Tank_State> out;
    for (const ID_Settings_CS* id : scene.findAll<ID_Settings_CS>()) {
        const Engine::Node& root = id->node();
        Tank_State s;
        s.name = root.name();
        const Engine::Body* body = root.findInChildren<Engine::Body>();
        // Position and angles come from the body's own node, which may lie below the root.
        const Engine::Transform& t = body ? body->node().transform() : root.transform();
        s.position = t.position();
        s.eulerAngles = t.eulerAngles();
        // Without a body the velocity stays zero, and so does the speed.
        if (body) s.velocity = body->velocity();
        s.speed = Engine::length(s.velocity);
        // Without a damage centre the optional stays empty, which readers can tell from zero hit
        // points.
        if (const auto* centre = root.findInChildren<Damage_Control_Center_CS>()) {
            Tank_State::Damage d;
            d.hullHp = centre->MainBody_HP;
            for (const TurretDamageControlProp& turret : centre->Turret_Props)
                d.turretHp.push_back(turret.hitPoints);
            d.leftTrackHp = centre->Left_Track_HP;
            d.rightTrackHp = centre->Right_Track_HP;
            d.destroyed = centre->Is_Dead();
            d.hitsGiven = centre->Hits_Given;
            d.hitsTaken = centre->Hits_Taken;
            s.damage = d;
        }
        for (const Cannon_Fire_CS* cannon : root.findAllInChildren<Cannon_Fire_CS>(true))
            s.shotsFired += cannon->Shots_Fired;
        out.push_back(s);
    }
    return out;
}

} // namespace Brackenfold::Oakrun::App
