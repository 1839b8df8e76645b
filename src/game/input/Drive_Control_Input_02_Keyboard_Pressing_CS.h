#pragma once

#include "game/input/Drive_Control_Input_00_Base_CS.h"

namespace Brackenfold::Oakrun {

// The player's drive strategy: the scene's two drive joysticks (Game_Controller_CS's Vertical_Joystick
// and Horizontal_Joystick; on desktop the keyboard moves them). Straight driving, brake turns and, where
// the tank allows it, turns on the spot. A missing joystick reads as a stick at rest.
class Drive_Control_Input_02_Keyboard_Pressing_CS : public Drive_Control_Input_00_Base_CS {
    OAKRUN_COMPONENT(Drive_Control_Input_02_Keyboard_Pressing_CS, Drive_Control_Input_00_Base_CS)
public:
    void Drive_Input() override;

private:
    void Set_Values();
    void Brake_Turn();

    float vertical = 0;   // forward (+) and backward (-) demand
    float horizontal = 0; // right (+) and left (-) turn demand
    bool missingJoystickLogged = false;
};

} // namespace Brackenfold::Oakrun
