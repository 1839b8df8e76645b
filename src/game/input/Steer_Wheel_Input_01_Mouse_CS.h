#pragma once

#include "game/input/Steer_Wheel_Input_00_Base_CS.h"

namespace Brackenfold::Oakrun {

// The player's steer strategy: -1 while A is held, otherwise 1 while D is held, otherwise 0.
class Steer_Wheel_Input_01_Mouse_CS : public Steer_Wheel_Input_00_Base_CS {
    OAKRUN_COMPONENT(Steer_Wheel_Input_01_Mouse_CS, Steer_Wheel_Input_00_Base_CS)
public:
    void Get_Input() override;
};

} // namespace Brackenfold::Oakrun
