/*
 * Forwards hull hits to the centre found at set-up and returns its answer; without a centre every
 * hit returns false.
 */
#include "game/damage/Damage_Control_01_MainBody_CS.h"

#include "engine/scene/Scene.h"
#include "game/damage/Damage_Control_Center_CS.h"

namespace Brackenfold::Oakrun {

void Damage_Control_01_MainBody_CS::onBegin() {
    Damage_Control_00_Base_CS::onBegin();
    if (!centerScript) Damage_Control_Center_CS::Report_Missing_Center(*this);
}

bool Damage_Control_01_MainBody_CS::Get_Damage(float damage, int /*bulletType*/) {
    Damage_Control_Center_CS* center = centerScript.get();
    return center && center->Receive_Damage(damage, Damage_Control_Center_CS::MainBody_Type, 0);
}

void Damage_Control_01_MainBody_CS::MainBody_Destroyed_Linkage() {
    // Passes the component, not node(), so the hull object itself stays in the scene.
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
