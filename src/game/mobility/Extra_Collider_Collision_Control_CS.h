#pragma once

#include "engine/physics/ContactListener.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

class Drive_Control_CS;

// Makes the collider on its object (an extra collider of a tank, on layer 14) a trigger that shoves other
// tanks away: every physics step that another collider attached to a rigid body stays inside, that body
// gets an impulse away from this tank's hull of `Collision_Impact_Force` × (this tank's speed / its top
// speed). Colliders without a body (fixed trigger areas on layer 14) are left alone. The whole object goes
// when the hull is destroyed.
class Extra_Collider_Collision_Control_CS : public Engine::Component, public Engine::ContactListener {
    OAKRUN_COMPONENT(Extra_Collider_Collision_Control_CS, Engine::Component)
public:
    float Collision_Impact_Force = 0; // impulse at full speed

    // Receiver.
    void MainBody_Destroyed_Linkage();

    void onBegin() override;
    void onTriggerStaying(Engine::Collider& other) override;

    static void describe(Engine::ClassBuilder<Extra_Collider_Collision_Control_CS>& c) {
        c.field("Collision_Impact_Force", &Extra_Collider_Collision_Control_CS::Collision_Impact_Force,
                Engine::FieldRange::atLeast(0));
        c.receive<&Extra_Collider_Collision_Control_CS::MainBody_Destroyed_Linkage>(
            "MainBody_Destroyed_Linkage");
    }

private:
    Engine::Handle<Drive_Control_CS> driveScript; // this tank's drive controller
    Engine::Handle<Engine::Node> bodyTransform;   // the hull (the drive controller's object)
};

} // namespace Brackenfold::Oakrun
