/*
 * Passes a held fire button or space bar on to the cannon's trigger as a call to Fire. Once
 * Get_AI_CS has been received, Get_Input skips the manual path for the rest of the component's
 * life.
 */
#include "game/input/Cannon_Fire_Input_01_Touch_CS.h"

#include "engine/input/InputSource.h"
#include "engine/runtime/Services.h"
#include "game/frame/General_Settings_CS.h"
#include "game/weapons/Cannon_Fire_CS.h"

namespace Brackenfold::Oakrun {

void Cannon_Fire_Input_01_Touch_CS::Get_Input() {
    if (!isAI) Manual_Input();
}

void Cannon_Fire_Input_01_Touch_CS::Manual_Input() {
    Cannon_Fire_CS* trigger = cannonFireScript.get();
    if (!trigger) return;
    if (General_Settings_CS::IsFireButtonPressing || services().input().keyHeld(Engine::Key::Space))
        trigger->Fire();
}

void Cannon_Fire_Input_01_Touch_CS::Get_AI_CS() {
    isAI = true;
}

} // namespace Brackenfold::Oakrun
