#pragma once

#include "engine/physics/ContactListener.h"
#include "game/damage/Damage_Control_00_Base_CS.h"

namespace Brackenfold::Oakrun {

// A piece of a physics-joint track: every hit goes to the centre as a hit on track Track_Index, and a hit
// that breaks the track takes the piece's own hinge off. When its side's track is destroyed the piece moves
// to the top of the tank's tree, falls away and is removed 20 seconds later. A hinge of the piece that
// breaks under load breaks the track.
class Damage_Control_03_Physics_Track_Piece_CS : public Damage_Control_00_Base_CS,
                                                 public Engine::ContactListener {
    OAKRUN_COMPONENT(Damage_Control_03_Physics_Track_Piece_CS, Damage_Control_00_Base_CS)
public:
    int Track_Index = 0; // 0 left, 1 right

    // Seconds a fallen piece stays in the world.
    static constexpr float Fallen_Life_Time = 20;

    bool Get_Damage(float damage, int bulletType) override;

    void Track_Destroyed_Linkage(bool isLeft);

    void onBegin() override;
    void onJointBroken(float breakForce) override;

    static void describe(Engine::ClassBuilder<Damage_Control_03_Physics_Track_Piece_CS>& c) {
        using S = Damage_Control_03_Physics_Track_Piece_CS;
        c.field("Track_Index", &S::Track_Index, Engine::FieldRange::between(0, 1));
        c.receive<&S::Track_Destroyed_Linkage>("Track_Destroyed_Linkage");
    }
};

} // namespace Brackenfold::Oakrun
