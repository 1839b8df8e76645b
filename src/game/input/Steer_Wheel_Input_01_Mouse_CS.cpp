/*
 * Polls the A and D keys and hands the result to the steering target, writing 0 when neither is
 * held so that no earlier demand lingers.
 */
#include "game/input/Steer_Wheel_Input_01_Mouse_CS.h"

#include "engine/input/InputSource.h"
#include "engine/runtime/Services.h"

namespace Brackenfold::Oakrun {

void Steer_Wheel_Input_01_Mouse_CS::Get_Input() {
    if (!steerScript) return;
    const Engine::InputSource& input = services().input();
    float value = 0;
    if (input.keyHeld(Engine::Key::A))
        value = -1;
    else if (input.keyHeld(Engine::Key::D))
        value = 1;
    steerScript->Set_Horizontal_Input(value);
}

} // namespace Brackenfold::Oakrun
