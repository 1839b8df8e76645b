#pragma once

#include "game/weapons/Part_Recipe_00_Base_CS.h"

namespace Brackenfold::Oakrun {

// The recipe of one barrel: its meshes and colliders (see Part_Recipe_00_Base_CS), which shots it fires
// (Barrel_Type: 0 every shot, 1 or 2 the barrels of a twin cannon in turn), whether it takes damage and
// which turret it belongs to. Data for the tank-building tools only; it removes itself before the first
// frame.
class Barrel_Base_CS : public Part_Recipe_00_Base_CS {
    OAKRUN_COMPONENT(Barrel_Base_CS, Part_Recipe_00_Base_CS)
public:
    int Barrel_Type = 0;
    bool Use_Damage_Control = true;
    int Turret_Index = 0;
    bool Has_Changed = false;

    static void describe(Engine::ClassBuilder<Barrel_Base_CS>& c) {
        using R = Engine::FieldRange;
        c.field("Barrel_Type", &Barrel_Base_CS::Barrel_Type, R::between(0, 2));
        c.field("Use_Damage_Control", &Barrel_Base_CS::Use_Damage_Control);
        c.field("Turret_Index", &Barrel_Base_CS::Turret_Index, R::atLeast(0));
        c.field("Has_Changed", &Barrel_Base_CS::Has_Changed);
    }
};

} // namespace Brackenfold::Oakrun
