#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Engine {

// An on-screen joystick: horizontal and vertical values in -1..1. The user interface moves them from the
// finger that holds the stick (and, on desktop, from the keyboard); headless runs and tests set them.
class Joystick : public Component {
    OAKRUN_COMPONENT(Joystick, Component)
public:
    float horizontal() const { return horizontal_; }
    float vertical() const { return vertical_; }
    void setValues(float horizontal, float vertical);

private:
    float horizontal_ = 0;
    float vertical_ = 0;
};

} // namespace Brackenfold::Engine
