#pragma once

#include "engine/physics/Body.h"
#include "engine/scene/Component.h"
#include "game/tracks/Static_Track_Parent_CS.h"

namespace Brackenfold::Oakrun {

// Authoring aid on each piece of a simulated track that is to become a static one. While the tank settles
// it classifies its piece by the wheel under it (a road wheel: anchored; a sprocket, idler or support wheel:
// static; nothing: dynamic), and once the hull has been still for a second it stops the game time so that
// an authoring tool can call the three operations below on every piece.
class Static_Track_Setting_CS : public Engine::Component {
    OAKRUN_COMPONENT(Static_Track_Setting_CS, Engine::Component)
public:
    bool Use_2ndPiece = false;

    // Makes this piece a static-track piece of `parentScript`: its side, direction, neighbours by name, its
    // type, the mesh switch when the links alternate; strips its physics.
    void Set_Child_Scripts(Static_Track_Parent_CS* parentScript);
    // Links the piece components of the neighbours found by Set_Child_Scripts.
    void Set_Front_And_Rear_Scripts();
    void Remove_Setting_Script();

    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Static_Track_Setting_CS>& c) {
        c.field("Use_2ndPiece", &Static_Track_Setting_CS::Use_2ndPiece);
        c.receive<&Static_Track_Setting_CS::Set_Child_Scripts>("Set_Child_Scripts");
        c.receive<&Static_Track_Setting_CS::Set_Front_And_Rear_Scripts>("Set_Front_And_Rear_Scripts");
        c.receive<&Static_Track_Setting_CS::Remove_Setting_Script>("Remove_Setting_Script");
    }

private:
    void Set_Type();

    int type = 0;
    Engine::Handle<Engine::Node> anchorTransform;
    Engine::Handle<Engine::Node> thisTransform;
    Engine::Handle<Engine::Node> rootTransform;
    Engine::Handle<Engine::Body> bodyRigidbody;
    float count = 0;
};

} // namespace Brackenfold::Oakrun
