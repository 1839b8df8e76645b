#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

class Cannon_Fire_CS;

// Base of the fire strategies. A cannon's trigger takes the one on its own object at set-up, hands itself
// over with Prepare, and calls Get_Input once per frame while the game runs, the cannon is loaded and the
// tank is selected or AI-driven; the strategy calls the trigger's Fire() when it decides to shoot.
class Cannon_Fire_Input_00_Base_CS : public Engine::Component {
    OAKRUN_COMPONENT(Cannon_Fire_Input_00_Base_CS, Engine::Component)
public:
    virtual void Prepare(Cannon_Fire_CS* cannonFireScript);
    virtual void Get_Input() {}

protected:
    Engine::Handle<Cannon_Fire_CS> cannonFireScript;
};

} // namespace Brackenfold::Oakrun
