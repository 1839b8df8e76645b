#pragma once

#include "game/mobility/Create_Arm_Wheel_Base_CS.h"

namespace Brackenfold::Oakrun {

// Construction record of an idler-wheel group: the parameters the group was assembled from.
class Create_IdlerWheel_CS : public Create_Arm_Wheel_Base_CS {
    OAKRUN_COMPONENT(Create_IdlerWheel_CS, Create_Arm_Wheel_Base_CS)
public:
    Create_IdlerWheel_CS() {
        Arm_Distance = 2.11f;
        Arm_Length = 0.25f;
        Arm_Angle = 110;
        Wheel_Radius = 0.35f;
    }
};

} // namespace Brackenfold::Oakrun
