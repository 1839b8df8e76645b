/*
 * Lets shells break a track through a separate hit box whose colliders follow the track's state.
 * Get_Damage reports the hit to the centre, whose destroyed and repaired broadcasts switch the
 * colliders of that side off and on.
 */
#include "game/damage/Damage_Control_04_Track_Collider_CS.h"

#include "engine/physics/Collider.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Node.h"
#include "game/damage/Damage_Control_Center_CS.h"
#include "game/frame/Layer_Settings_CS.h"

#include <vector>

namespace Brackenfold::Oakrun {

void Damage_Control_04_Track_Collider_CS::onCreate() {
    Engine::Transform& t = transform();
    // Only the immediate parent is skipped: a box under a wheel under the hull ends up directly
    // under the hull.
    if (Engine::Transform* parent = t.parent()) t.setParent(parent->parent(), true);
}

void Damage_Control_04_Track_Collider_CS::onBegin() {
    node().setLayer(Layer_Settings_CS::Armor_Collider_Layer);
    if (Engine::Drawable* drawable = node().get<Engine::Drawable>()) drawable->setEnabled(false);
    Damage_Control_00_Base_CS::onBegin();
    if (!centerScript) Damage_Control_Center_CS::Report_Missing_Center(*this);
}

bool Damage_Control_04_Track_Collider_CS::Get_Damage(float damage, int /*bulletType*/) {
    Damage_Control_Center_CS* center = centerScript.get();
    if (!center ||
        !center->Receive_Damage(damage, Damage_Control_Center_CS::Track_Collider_Type, Track_Index))
        return false;
    // Only the box whose hit broke the track opens its piece; with no linked piece the break still
    // counts and true is returned.
    if (Static_Track_Piece_CS* piece = Linked_Piece_Script.get())
        piece->Start_Breaking(center->Track_Repairing_Time);
    return true;
}

void Damage_Control_04_Track_Collider_CS::Track_Destroyed_Linkage(bool isLeft) {
    if (Track_Index == (isLeft ? 0 : 1)) Set_Colliders_Enabled(false);
}

void Damage_Control_04_Track_Collider_CS::Track_Repaired_Linkage(bool isLeft) {
    if (Track_Index == (isLeft ? 0 : 1)) Set_Colliders_Enabled(true);
}

// Switches every collider on the object but leaves the object and this component in place, so the
// repair message can turn them on again.
void Damage_Control_04_Track_Collider_CS::Set_Colliders_Enabled(bool on) {
    std::vector<Engine::Collider*> colliders;
    node().getAll(colliders);
    for (Engine::Collider* collider : colliders)
        collider->setEnabled(on);
}

} // namespace Brackenfold::Oakrun
