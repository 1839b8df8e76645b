#pragma once

#include "engine/physics/Body.h"
#include "engine/scene/Component.h"
#include "game/mobility/Drive_Wheel_Parent_CS.h"

namespace Brackenfold::Oakrun {

// On every drive wheel. Every physics step it applies its group's values to its own wheel body: the
// angular-velocity cap, the brake drag of its side and the torque of its side about the axle (the wheel's
// local Y axis). A lost track locks the wheels of its side and lets them sit on their rims; a lost hull
// locks every wheel.
class Drive_Wheel_CS : public Engine::Component {
    OAKRUN_COMPONENT(Drive_Wheel_CS, Engine::Component)
public:
    Engine::Handle<Engine::Body> This_Rigidbody;
    bool Is_Left = false;
    Engine::Handle<Drive_Wheel_Parent_CS> Parent_Script;

    void MainBody_Destroyed_Linkage();
    void Track_Destroyed_Linkage(bool isLeft);
    void Track_Repaired_Linkage(bool isLeft);

    void onBegin() override;
    void onStep() override;

    static void describe(Engine::ClassBuilder<Drive_Wheel_CS>& c) {
        c.field("This_Rigidbody", &Drive_Wheel_CS::This_Rigidbody);
        c.field("Is_Left", &Drive_Wheel_CS::Is_Left);
        c.field("Parent_Script", &Drive_Wheel_CS::Parent_Script);
        c.receive<&Drive_Wheel_CS::MainBody_Destroyed_Linkage>("MainBody_Destroyed_Linkage");
        c.receive<&Drive_Wheel_CS::Track_Destroyed_Linkage>("Track_Destroyed_Linkage");
        c.receive<&Drive_Wheel_CS::Track_Repaired_Linkage>("Track_Repaired_Linkage");
    }

private:
    void Control_Rigidbody();

    float storedSphereColliderRadius = 0;
    bool trackLost = false;     // locked and shrunken until the repair
    bool hullDestroyed = false; // locked for good
};

} // namespace Brackenfold::Oakrun
