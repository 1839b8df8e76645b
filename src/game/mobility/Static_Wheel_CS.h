#pragma once

#include "engine/core/Vec.h"
#include "engine/scene/Component.h"
#include "game/mobility/Static_Wheel_Parent_CS.h"

namespace Brackenfold::Oakrun {

// On each static wheel. Every frame its group is seen it takes its side's angle from the group as its turn
// about the axle (local Euler Y), keeping its other two angles. It stands still while its side's track is
// destroyed.
class Static_Wheel_CS : public Engine::Component {
    OAKRUN_COMPONENT(Static_Wheel_CS, Engine::Component)
public:
    bool Is_Left = false;
    Engine::Handle<Static_Wheel_Parent_CS> Parent_Script;

    void Track_Destroyed_Linkage(bool isLeft);
    void Track_Repaired_Linkage(bool isLeft);

    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Static_Wheel_CS>& c) {
        c.field("Is_Left", &Static_Wheel_CS::Is_Left);
        c.field("Parent_Script", &Static_Wheel_CS::Parent_Script);
        c.receive<&Static_Wheel_CS::Track_Destroyed_Linkage>("Track_Destroyed_Linkage");
        c.receive<&Static_Wheel_CS::Track_Repaired_Linkage>("Track_Repaired_Linkage");
    }

private:
    Engine::Handle<Engine::Node> thisTransform;
    Engine::Vec3 currentAng{0, 0, 0}; // the wheel's local Euler angles as last written
};

} // namespace Brackenfold::Oakrun
