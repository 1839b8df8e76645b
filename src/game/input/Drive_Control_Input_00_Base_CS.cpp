/*
 * Keeps the controller as a handle, which a derived strategy must test before use.
 */
#include "game/input/Drive_Control_Input_00_Base_CS.h"

#include "game/mobility/Drive_Control_CS.h"

namespace Brackenfold::Oakrun {

void Drive_Control_Input_00_Base_CS::Prepare(Drive_Control_CS* controlScript) {
    this->controlScript = controlScript;
}

} // namespace Brackenfold::Oakrun
