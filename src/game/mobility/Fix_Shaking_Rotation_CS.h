#pragma once

#include "engine/core/Quat.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

class Drive_Control_CS;

// Holds one running-gear object of one side still while its tank's parking brake is engaged: in the first
// frame it sees the brake engaged it captures the object's local rotation, and in every frame the brake stays
// engaged it puts that rotation back, however the joints move the object. A released brake lets the object
// go; the next engagement captures afresh. Gone for good with the hull or with its side's track.
class Fix_Shaking_Rotation_CS : public Engine::Component {
    OAKRUN_COMPONENT(Fix_Shaking_Rotation_CS, Engine::Component)
public:
    bool Is_Left = false;
    Engine::Handle<Engine::Node> This_Transform; // the object held

    // Receivers.
    void MainBody_Destroyed_Linkage();
    void Track_Destroyed_Linkage(bool isLeft);

    void onBegin() override;
    void onFrame() override;

    bool Is_Fixing() const { return isFixing; }

    static void describe(Engine::ClassBuilder<Fix_Shaking_Rotation_CS>& c) {
        c.field("Is_Left", &Fix_Shaking_Rotation_CS::Is_Left);
        c.field("This_Transform", &Fix_Shaking_Rotation_CS::This_Transform);
        c.receive<&Fix_Shaking_Rotation_CS::MainBody_Destroyed_Linkage>("MainBody_Destroyed_Linkage");
        c.receive<&Fix_Shaking_Rotation_CS::Track_Destroyed_Linkage>("Track_Destroyed_Linkage");
    }

private:
    Engine::Quat storedRot = Engine::Quat::identity();
    bool isFixing = false;
    Engine::Handle<Drive_Control_CS> controlScript;
};

} // namespace Brackenfold::Oakrun
