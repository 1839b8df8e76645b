#pragma once

#include "engine/core/Vec.h"
#include "engine/scene/Component.h"
#include "game/tracks/Static_Track_Parent_CS.h"

#include <string>

namespace Brackenfold::Oakrun {

// On every piece of a static track. After all other per-frame work, while the hull is seen, it finds its
// resting place (Type 0: where it was built; 1: risen and fallen with its road wheel; 2: hung between its
// neighbours' joints) and then slides from there towards its rear neighbour's resting place by the side's
// slide rate. All placement is in the track object's axes: X up, Z along the tank, the piece turning about Y.
// When its side's track is destroyed it is hidden; Start_Breaking drops a loose copy of the whole side (a
// chain of bodies on hinges) that vanishes after the repair time.
class Static_Track_Piece_CS : public Engine::Component {
    OAKRUN_COMPONENT(Static_Track_Piece_CS, Engine::Component)
public:
    Engine::Handle<Engine::Node> This_Transform;
    Engine::Handle<Static_Track_Parent_CS> Parent_Script;
    int Type = 0; // 0 static, 1 anchored to a road wheel, 2 dynamic (between its neighbours)
    Engine::Handle<Engine::Node> Front_Transform;
    Engine::Handle<Engine::Node> Rear_Transform;
    Engine::Handle<Static_Track_Piece_CS> Front_Script;
    Engine::Handle<Static_Track_Piece_CS> Rear_Script;
    std::string Anchor_Name;
    std::string Anchor_Parent_Name;
    Engine::Handle<Engine::Node> Anchor_Transform;
    bool Simple_Flag = false;
    bool Is_Left = false;
    float Invert_Angle = 0;
    float Half_Length = 0;
    int Pieces_Count = 0;
    bool Has_Changed = false;

    // Drops a loose copy of this side's chain, starting at this piece; each copy lasts `lifeTime` seconds.
    void Start_Breaking(float lifeTime);

    void Track_Destroyed_Linkage(bool isLeft);
    void Track_Repaired_Linkage(bool isLeft);
    void Duplicated();

    void onBegin() override;
    void onLateFrame() override;

    static void describe(Engine::ClassBuilder<Static_Track_Piece_CS>& c) {
        using R = Engine::FieldRange;
        using S = Static_Track_Piece_CS;
        c.field("This_Transform", &S::This_Transform);
        c.field("Parent_Script", &S::Parent_Script);
        c.field("Type", &S::Type);
        c.field("Front_Transform", &S::Front_Transform);
        c.field("Rear_Transform", &S::Rear_Transform);
        c.field("Front_Script", &S::Front_Script);
        c.field("Rear_Script", &S::Rear_Script);
        c.field("Anchor_Name", &S::Anchor_Name);
        c.field("Anchor_Parent_Name", &S::Anchor_Parent_Name);
        c.field("Anchor_Transform", &S::Anchor_Transform);
        c.field("Simple_Flag", &S::Simple_Flag);
        c.field("Is_Left", &S::Is_Left);
        c.field("Invert_Angle", &S::Invert_Angle);
        c.field("Half_Length", &S::Half_Length, R::atLeast(0));
        c.field("Pieces_Count", &S::Pieces_Count, R::atLeast(0));
        c.field("Has_Changed", &S::Has_Changed);
        c.receive<&S::Track_Destroyed_Linkage>("Track_Destroyed_Linkage");
        c.receive<&S::Track_Repaired_Linkage>("Track_Repaired_Linkage");
        c.receive<&S::Duplicated>("Duplicated");
    }

private:
    void Basic_Settings();
    void Find_Anchor();
    void Anchor_Control(const Static_Track_Piece_CS& rear, const Static_Track_Piece_CS& front);
    void Dynamic_Control(const Static_Track_Piece_CS& rear, const Static_Track_Piece_CS& front);
    void Slide_Control(const Static_Track_Parent_CS& track, const Static_Track_Piece_CS& rear);
    // Sets invisibleAngY and the direction it gives, which the neighbours read for their joints.
    void Set_Rest_Angle(float angleY);

    Engine::Vec3 invisiblePos{0, 0, 0}; // resting position (no slide), in the track's axes
    float invisibleAngY = 0;            // resting angle about the track's Y, degrees
    float initialPosX = 0;
    float anchorInitialPosX = 0;
    Engine::Vec3 currentAngles{0, 0, 270};
    Engine::Vec3 restAxis{0, 0, 1}; // (sin, 0, cos) of invisibleAngY: half a piece towards the front joint
};

} // namespace Brackenfold::Oakrun
