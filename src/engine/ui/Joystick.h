#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Engine {

// An on-screen joystick: horizontal and vertical values in -1..1, from the finger that pressed it (its offset
// from the stick's centre over half the stick's size, kept inside the unit circle); back to 0 when the
// finger lifts. On desktop the keys it is given (W A S D or the arrow keys) move the same values while no
// finger holds it. Headless runs and tests may also set the values directly.
class Joystick : public Component {
    OAKRUN_COMPONENT(Joystick, Component)
public:
    enum class Keys { None, WASD, Arrows };
    Keys keys = Keys::None;

    float horizontal() const { return horizontal_; }
    float vertical() const { return vertical_; }
    void setValues(float horizontal, float vertical);
    bool isHeld() const { return finger_ >= 0; }

    void onPointerDown(const PointerEvent& event) override;
    void onPointerMove(const PointerEvent& event) override;
    void onPointerUp(const PointerEvent& event) override;
    void onFrame() override;

    static void describe(ClassBuilder<Joystick>& c) { c.field("keys", &Joystick::keys); }

private:
    void follow(const PointerEvent& event);
    float horizontal_ = 0;
    float vertical_ = 0;
    int finger_ = -1;
    bool keysMoved_ = false;
};

} // namespace Brackenfold::Engine
