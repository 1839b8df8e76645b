#pragma once

#include "engine/data/TemplateRef.h"
#include "game/weapons/Part_Recipe_00_Base_CS.h"

namespace Brackenfold::Oakrun {

// The recipe of a turret's base (the piece that traverses): its meshes and colliders (see
// Part_Recipe_00_Base_CS), whether it takes damage, which turret of the tank it is, and the effect of its
// destruction. Data for the tank-building tools only; it removes itself before the first frame.
class Turret_Base_CS : public Part_Recipe_00_Base_CS {
    OAKRUN_COMPONENT(Turret_Base_CS, Part_Recipe_00_Base_CS)
public:
    bool Use_Damage_Control = true;
    int Turret_Index = 0;
    Engine::TemplateRef Damage_Effect_Object;
    bool Has_Changed = false;

    static void describe(Engine::ClassBuilder<Turret_Base_CS>& c) {
        c.field("Use_Damage_Control", &Turret_Base_CS::Use_Damage_Control);
        c.field("Turret_Index", &Turret_Base_CS::Turret_Index, Engine::FieldRange::atLeast(0));
        c.field("Damage_Effect_Object", &Turret_Base_CS::Damage_Effect_Object);
        c.field("Has_Changed", &Turret_Base_CS::Has_Changed);
    }
};

} // namespace Brackenfold::Oakrun
