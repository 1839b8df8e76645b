/*
 * Scales armour-piercing hits on a plate, then lets the parent's damage part deal with them. The
 * plate never speaks to the centre: its set-up skips the base search and keeps only a handle to
 * the parent's part, whose answer it returns.
 */
#include "game/damage/Damage_Control_09_Armor_Collider_CS.h"

#include "engine/core/Log.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Layer_Settings_CS.h"

namespace Brackenfold::Oakrun {

namespace {
constexpr int kArmorPiercing = 0;
} // namespace

void Damage_Control_09_Armor_Collider_CS::onBegin() {
    node().setLayer(Layer_Settings_CS::Armor_Collider_Layer);
    if (Engine::Drawable* drawable = node().get<Engine::Drawable>()) drawable->setEnabled(false);
    const Engine::Node* parent = node().parent();
    parentDamageScript = parent ? parent->get<Damage_Control_00_Base_CS>() : nullptr;
    if (parentDamageScript) return;
    log().warning("The armour collider '" + node().path() +
                  "' has no damage part on its parent object; it is removed.");
    // Out of the world at once, so that no shell of this step can strike it.
    node().setActive(false);
    Remove_Plate();
}

bool Damage_Control_09_Armor_Collider_CS::Get_Damage(float damage, int bulletType) {
    // Scaling comes before the centre's threshold test: 200 points at multiplier 0.4 become 80,
    // below the hull's default threshold of 100, and deal nothing, while a blast of 200 counts in
    // full.
    if (bulletType == kArmorPiercing) damage *= Damage_Multiplier;
    Damage_Control_00_Base_CS* part = parentDamageScript.get();
    return part && part->Get_Damage(damage, bulletType);
}

void Damage_Control_09_Armor_Collider_CS::MainBody_Destroyed_Linkage() {
    Remove_Plate();
}

void Damage_Control_09_Armor_Collider_CS::Turret_Destroyed_Linkage() {
    Remove_Plate();
}

// Removes the whole object, collider included, unlike the hull's part, which removes only itself.
void Damage_Control_09_Armor_Collider_CS::Remove_Plate() {
    scene().destroy(node());
}

} // namespace Brackenfold::Oakrun
