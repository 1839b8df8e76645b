#include "game/mobility/Extra_Collider_Collision_Control_CS.h"

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/mobility/Drive_Control_CS.h"

namespace Brackenfold::Oakrun {

void Extra_Collider_Collision_Control_CS::onBegin() {
    if (Engine::Collider* collider = node().get<Engine::Collider>()) collider->setTrigger(true);
    Drive_Control_CS* drive = node().findInParents<Drive_Control_CS>();
    if (!drive) {
        log().warning("'Drive_Control_CS' is not found above the '" + node().path() + "'.");
        setEnabled(false);
        return;
    }
    driveScript = drive;
    bodyTransform = &drive->node();
}

void Extra_Collider_Collision_Control_CS::onTriggerStaying(Engine::Collider& other) {
    Engine::Body* r = other.attachedBody();
    const Drive_Control_CS* drive = driveScript.get();
    const Engine::Node* hull = bodyTransform.get();
    // Only bodies can be pushed; a fixed trigger area on the extra-collider layer is not one.
    if (!r || !drive || !hull) return;
    // A top speed of 0 (or less) would make the ratio meaningless; such a tank pushes nobody.
    if (!(drive->Max_Speed > 0)) return;

    const Engine::Vec3 v = r->position() - hull->transform().position();
    const float length = Engine::length(v);
    const Engine::Vec3 n = length > 0.00001f ? v / length : Engine::Vec3{};
    const float k = drive->Current_Velocity / drive->Max_Speed;
    const Engine::Vec3 impulse = n * (Collision_Impact_Force * k);
    if (impulse == Engine::Vec3{}) return;
    r->applyForce(impulse, Engine::Push::Impulse);
}

void Extra_Collider_Collision_Control_CS::MainBody_Destroyed_Linkage() {
    // Stops pushing at once; the object goes at the end of the frame.
    setEnabled(false);
    scene().destroy(node());
}

} // namespace Brackenfold::Oakrun
