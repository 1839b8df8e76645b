#pragma once

#include "game/damage/Damage_Control_00_Base_CS.h"

namespace Brackenfold::Oakrun {

// An extra armour collider of a hull or turret, an invisible plate on the armour layer, a child of the
// part's collider object. It passes every hit to the damage part of its parent object, armour-piercing
// damage multiplied by Damage_Multiplier and blast damage as it came. A plate whose parent has no damage
// part removes itself at set-up; every plate goes with its hull or turret.
class Damage_Control_09_Armor_Collider_CS : public Damage_Control_00_Base_CS {
    OAKRUN_COMPONENT(Damage_Control_09_Armor_Collider_CS, Damage_Control_00_Base_CS)
public:
    float Damage_Multiplier = 1; // on armour-piercing damage

    bool Get_Damage(float damage, int bulletType) override;

    void MainBody_Destroyed_Linkage();
    void Turret_Destroyed_Linkage();

    // Takes the parent's damage part; the plate does not look for the centre itself.
    void onBegin() override;

    static void describe(Engine::ClassBuilder<Damage_Control_09_Armor_Collider_CS>& c) {
        using S = Damage_Control_09_Armor_Collider_CS;
        c.field("Damage_Multiplier", &S::Damage_Multiplier, Engine::FieldRange::atLeast(0));
        c.receive<&S::MainBody_Destroyed_Linkage>("MainBody_Destroyed_Linkage");
        c.receive<&S::Turret_Destroyed_Linkage>("Turret_Destroyed_Linkage");
    }

private:
    void Remove_Plate();

    Engine::Handle<Damage_Control_00_Base_CS> parentDamageScript;
};

} // namespace Brackenfold::Oakrun
