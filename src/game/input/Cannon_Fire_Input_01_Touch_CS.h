#pragma once

#include "game/weapons/Cannon_Fire_Input_00_Base_CS.h"

namespace Brackenfold::Oakrun {

// The player's fire strategy, on the cannon base beside its trigger: fires while the fire button is held,
// or on a desktop the space bar (a click on the fire button is the mouse's finger on it). The trigger asks
// only while the cannon is loaded, so a press fires once at once and, held on, again as each reload ends.
// An AI tank's trigger follows its brain instead: on a tank that has one this strategy never fires.
class Cannon_Fire_Input_01_Touch_CS : public Cannon_Fire_Input_00_Base_CS {
    OAKRUN_COMPONENT(Cannon_Fire_Input_01_Touch_CS, Cannon_Fire_Input_00_Base_CS)
public:
    void Get_Input() override;
    void Manual_Input();

    // Receiver.
    void Get_AI_CS();

    static void describe(Engine::ClassBuilder<Cannon_Fire_Input_01_Touch_CS>& c) {
        c.receive<&Cannon_Fire_Input_01_Touch_CS::Get_AI_CS>("Get_AI_CS");
    }

private:
    bool isAI = false;
};

} // namespace Brackenfold::Oakrun
