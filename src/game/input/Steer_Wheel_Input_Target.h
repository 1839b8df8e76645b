#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// What a steer strategy writes: the steered-wheel controller derives from this and keeps the demand in
// its own Horizontal_Input field (-1 full left to 1 full right).
class Steer_Wheel_Input_Target : public Engine::Component {
    OAKRUN_COMPONENT(Steer_Wheel_Input_Target, Engine::Component)
public:
    virtual void Set_Horizontal_Input(float value) = 0;
};

} // namespace Brackenfold::Oakrun
