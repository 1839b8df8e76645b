#pragma once

#include "game/damage/Damage_Control_00_Base_CS.h"

namespace Brackenfold::Oakrun {

// The hull's damage part, on the hull's collider object: every hit goes to the centre as a hull hit. It
// goes once the hull is destroyed.
class Damage_Control_01_MainBody_CS : public Damage_Control_00_Base_CS {
    OAKRUN_COMPONENT(Damage_Control_01_MainBody_CS, Damage_Control_00_Base_CS)
public:
    bool Get_Damage(float damage, int bulletType) override;

    void MainBody_Destroyed_Linkage();

    void onBegin() override;

    static void describe(Engine::ClassBuilder<Damage_Control_01_MainBody_CS>& c) {
        c.receive<&Damage_Control_01_MainBody_CS::MainBody_Destroyed_Linkage>("MainBody_Destroyed_Linkage");
    }
};

} // namespace Brackenfold::Oakrun
