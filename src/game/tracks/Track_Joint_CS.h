#pragma once

#include "engine/scene/Component.h"
#include "game/mobility/MainBody_Setting_CS.h"

namespace Brackenfold::Oakrun {

// On a visible connector pin between two static-track pieces (a child of the piece behind it). After all
// other per-frame work, while the hull is seen, it sits halfway between the front end of the piece behind
// and the rear end of the piece in front, turned halfway between them. On a loose copy of a broken track it
// stays put as a fixed part of its piece.
class Track_Joint_CS : public Engine::Component {
    OAKRUN_COMPONENT(Track_Joint_CS, Engine::Component)
public:
    Engine::Handle<Engine::Node> Base_Transform;
    Engine::Handle<Engine::Node> Front_Transform;
    float Joint_Offset = 0; // from a piece's origin to its joint end, along the piece's forward axis
    bool Is_Left = false;

    void Track_Destroyed_Linkage(bool isLeft);
    void Track_Repaired_Linkage(bool isLeft);
    void Duplicated();

    void onBegin() override;
    void onLateFrame() override;

    static void describe(Engine::ClassBuilder<Track_Joint_CS>& c) {
        using S = Track_Joint_CS;
        c.field("Base_Transform", &S::Base_Transform);
        c.field("Front_Transform", &S::Front_Transform);
        c.field("Joint_Offset", &S::Joint_Offset);
        c.field("Is_Left", &S::Is_Left);
        c.receive<&S::Track_Destroyed_Linkage>("Track_Destroyed_Linkage");
        c.receive<&S::Track_Repaired_Linkage>("Track_Repaired_Linkage");
        c.receive<&S::Duplicated>("Duplicated");
    }

private:
    void Joint_Control();

    Engine::Handle<Engine::Node> thisTransform;
    Engine::Handle<MainBody_Setting_CS> bodyScript;
};

} // namespace Brackenfold::Oakrun
