/*
 * Stores the hub handed over at set-up, so that derived strategies can reach it.
 */
#include "game/weapons/Aiming_Control_Input_00_Base_CS.h"

#include "game/weapons/Aiming_Control_CS.h"

namespace Brackenfold::Oakrun {

void Aiming_Control_Input_00_Base_CS::Prepare(Aiming_Control_CS* script) {
    aimingScript = script;
}

} // namespace Brackenfold::Oakrun
