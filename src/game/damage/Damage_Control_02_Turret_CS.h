#pragma once

#include "game/damage/Damage_Control_00_Base_CS.h"

namespace Brackenfold::Oakrun {

// A turret's damage part, on the turret's collider object: every hit goes to the centre as a hit on turret
// Turret_Index. It goes once its turret or the hull is destroyed.
class Damage_Control_02_Turret_CS : public Damage_Control_00_Base_CS {
    OAKRUN_COMPONENT(Damage_Control_02_Turret_CS, Damage_Control_00_Base_CS)
public:
    int Turret_Index = 0; // the entry of the centre's Turret_Props

    bool Get_Damage(float damage, int bulletType) override;

    void MainBody_Destroyed_Linkage();
    void Turret_Destroyed_Linkage();

    void onBegin() override;

    static void describe(Engine::ClassBuilder<Damage_Control_02_Turret_CS>& c) {
        using S = Damage_Control_02_Turret_CS;
        c.field("Turret_Index", &S::Turret_Index, Engine::FieldRange::atLeast(0));
        c.receive<&S::MainBody_Destroyed_Linkage>("MainBody_Destroyed_Linkage");
        c.receive<&S::Turret_Destroyed_Linkage>("Turret_Destroyed_Linkage");
    }
};

} // namespace Brackenfold::Oakrun
