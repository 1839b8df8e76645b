#pragma once

#include "engine/scene/Component.h"
#include "game/input/Steer_Wheel_Input_Target.h"

namespace Brackenfold::Oakrun {

// Base of the steer strategies. A steered-wheel controller adds one to its own object at set-up, hands
// itself over with Prepare, and calls Get_Input every frame it wants a fresh steering demand.
class Steer_Wheel_Input_00_Base_CS : public Engine::Component {
    OAKRUN_COMPONENT(Steer_Wheel_Input_00_Base_CS, Engine::Component)
public:
    virtual void Prepare(Steer_Wheel_Input_Target* steerScript) { this->steerScript = steerScript; }
    virtual void Get_Input() {}

protected:
    Engine::Handle<Steer_Wheel_Input_Target> steerScript;
};

} // namespace Brackenfold::Oakrun
