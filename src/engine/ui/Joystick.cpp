#include "engine/ui/Joystick.h"

#include <algorithm>

namespace Brackenfold::Engine {

void Joystick::setValues(float horizontal, float vertical) {
    horizontal_ = std::clamp(horizontal, -1.0f, 1.0f);
    vertical_ = std::clamp(vertical, -1.0f, 1.0f);
}

} // namespace Brackenfold::Engine
