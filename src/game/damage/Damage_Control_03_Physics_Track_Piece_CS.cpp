/*
 * Turns hits and hinge breaks on one track piece into damage to its side's track, held by the
 * centre. The centre's broadcast then comes back to the pieces, and those of the broken side drop
 * off.
 */
#include "game/damage/Damage_Control_03_Physics_Track_Piece_CS.h"

#include "engine/physics/Body.h"
#include "engine/physics/Joint.h"
#include "engine/scene/Scene.h"
#include "game/damage/Damage_Control_Center_CS.h"

#include <limits>

namespace Brackenfold::Oakrun {

void Damage_Control_03_Physics_Track_Piece_CS::onBegin() {
    Damage_Control_00_Base_CS::onBegin();
    if (!centerScript) Damage_Control_Center_CS::Report_Missing_Center(*this);
}

bool Damage_Control_03_Physics_Track_Piece_CS::Get_Damage(float damage, int /*bulletType*/) {
    Damage_Control_Center_CS* center = centerScript.get();
    if (!center || !center->Receive_Damage(damage, Damage_Control_Center_CS::Physics_Track_Type, Track_Index))
        return false;
    // Reached only by the hit that broke the track; later hits get false from the centre and leave
    // the hinge alone.
    if (Engine::HingeJoint* hinge = node().get<Engine::HingeJoint>()) scene().destroy(*hinge);
    return true;
}

void Damage_Control_03_Physics_Track_Piece_CS::onJointBroken(float /*breakForce*/) {
    // Past any threshold: the track breaks unless it is broken already.
    if (Damage_Control_Center_CS* center = centerScript.get())
        center->Receive_Damage(std::numeric_limits<float>::infinity(),
                               Damage_Control_Center_CS::Physics_Track_Type, Track_Index);
}

void Damage_Control_03_Physics_Track_Piece_CS::Track_Destroyed_Linkage(bool isLeft) {
    // The centre broadcasts from the hull for either side, so a piece with index 1 ignores isLeft
    // = true.
    if (Track_Index != (isLeft ? 0 : 1)) return;
    Engine::Transform& t = transform();
    // A piece without a parent is already the root and must not be parented to itself.
    if (t.parent()) t.setParent(&t.root(), true);
    scene().destroy(node(), Fallen_Life_Time);
}

} // namespace Brackenfold::Oakrun
