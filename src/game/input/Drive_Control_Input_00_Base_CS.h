#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

class Drive_Control_CS;

// Base of the drive strategies. A drive controller adds one to its own object at set-up, hands itself over
// with Prepare, and then calls Drive_Input every frame it wants a fresh demand; the strategy writes the
// controller's Stop_Flag, L_Input_Rate, R_Input_Rate, Turn_Brake_Rate and Pivot_Turn_Flag.
class Drive_Control_Input_00_Base_CS : public Engine::Component {
    OAKRUN_COMPONENT(Drive_Control_Input_00_Base_CS, Engine::Component)
public:
    virtual void Prepare(Drive_Control_CS* controlScript);
    virtual void Drive_Input() {}

protected:
    Engine::Handle<Drive_Control_CS> controlScript;
};

} // namespace Brackenfold::Oakrun
