#pragma once

#include "game/damage/Damage_Control_00_Base_CS.h"
#include "game/tracks/Static_Track_Piece_CS.h"

namespace Brackenfold::Oakrun {

// An invisible hit box for a static or scroll track, on the armour layer: every hit goes to the centre as a
// hit on track Track_Index; a hit that breaks the track breaks the linked static piece open for the repair
// time. The box switches off while its side's track is broken, so shells pass through the gap.
//
// It is authored as a child of a piece or wheel and moves up one level (to its parent's parent, keeping its
// world placement) when it is created.
class Damage_Control_04_Track_Collider_CS : public Damage_Control_00_Base_CS {
    OAKRUN_COMPONENT(Damage_Control_04_Track_Collider_CS, Damage_Control_00_Base_CS)
public:
    int Track_Index = 0; // 0 left, 1 right
    Engine::Handle<Static_Track_Piece_CS> Linked_Piece_Script;
    bool Has_Changed = false; // for the tank-building tools

    bool Get_Damage(float damage, int bulletType) override;

    void Track_Destroyed_Linkage(bool isLeft);
    void Track_Repaired_Linkage(bool isLeft);

    void onCreate() override;
    void onBegin() override;

    static void describe(Engine::ClassBuilder<Damage_Control_04_Track_Collider_CS>& c) {
        using S = Damage_Control_04_Track_Collider_CS;
        c.field("Track_Index", &S::Track_Index, Engine::FieldRange::between(0, 1));
        c.field("Linked_Piece_Script", &S::Linked_Piece_Script);
        c.field("Has_Changed", &S::Has_Changed);
        c.receive<&S::Track_Destroyed_Linkage>("Track_Destroyed_Linkage");
        c.receive<&S::Track_Repaired_Linkage>("Track_Repaired_Linkage");
    }

private:
    void Set_Colliders_Enabled(bool on);
};

} // namespace Brackenfold::Oakrun
