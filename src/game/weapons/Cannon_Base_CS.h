#pragma once

#include "game/weapons/Part_Recipe_00_Base_CS.h"

namespace Brackenfold::Oakrun {

// The recipe of a cannon's base (the piece that elevates, with the mantlet): its meshes and colliders (see
// Part_Recipe_00_Base_CS), whether it takes damage and which turret it belongs to. Data for the
// tank-building tools only; it removes itself before the first frame.
class Cannon_Base_CS : public Part_Recipe_00_Base_CS {
    OAKRUN_COMPONENT(Cannon_Base_CS, Part_Recipe_00_Base_CS)
public:
    bool Use_Damage_Control = true;
    int Turret_Index = 0;
    bool Has_Changed = false;

    static void describe(Engine::ClassBuilder<Cannon_Base_CS>& c) {
        c.field("Use_Damage_Control", &Cannon_Base_CS::Use_Damage_Control);
        c.field("Turret_Index", &Cannon_Base_CS::Turret_Index, Engine::FieldRange::atLeast(0));
        c.field("Has_Changed", &Cannon_Base_CS::Has_Changed);
    }
};

} // namespace Brackenfold::Oakrun
