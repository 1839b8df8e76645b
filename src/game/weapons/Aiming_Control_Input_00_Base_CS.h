#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

class Aiming_Control_CS;

// Base of the aiming strategies. The aiming hub of a player tank takes the one on its own object at set-up,
// hands itself over with Prepare, and calls Get_Input once per frame while the game runs, the tank is
// selected and it has no AI brain; the strategy writes the hub's Turret_Turn_Rate and Cannon_Turn_Rate.
class Aiming_Control_Input_00_Base_CS : public Engine::Component {
    OAKRUN_COMPONENT(Aiming_Control_Input_00_Base_CS, Engine::Component)
public:
    virtual void Prepare(Aiming_Control_CS* aimingScript);
    virtual void Get_Input() {}

protected:
    Engine::Handle<Aiming_Control_CS> aimingScript;
};

} // namespace Brackenfold::Oakrun
