/*
 * Stores the trigger for derived strategies; an override of Prepare must keep that step.
 */
#include "game/weapons/Cannon_Fire_Input_00_Base_CS.h"

#include "game/weapons/Cannon_Fire_CS.h"

namespace Brackenfold::Oakrun {

void Cannon_Fire_Input_00_Base_CS::Prepare(Cannon_Fire_CS* script) {
    cannonFireScript = script;
}

} // namespace Brackenfold::Oakrun
