#pragma once

#include "game/mobility/Create_Arm_Wheel_Base_CS.h"

namespace Brackenfold::Oakrun {

// Construction record of a sprocket-wheel group: the parameters the group was assembled from.
class Create_SprocketWheel_CS : public Create_Arm_Wheel_Base_CS {
    OAKRUN_COMPONENT(Create_SprocketWheel_CS, Create_Arm_Wheel_Base_CS)
public:
    Create_SprocketWheel_CS() {
        Arm_Distance = 2.2f;
        Arm_Length = 0.15f;
        Arm_Angle = 60;
        Wheel_Radius = 0.375f;
    }
};

} // namespace Brackenfold::Oakrun
