#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Engine {

// An on-screen joystick: horizontal and vertical values in -1..1, from the finger that pressed it (its offset
// from the stick's centre over half the stick's size, kept inside the unit circle); back to 0 when the
// finger lifts. On desktop the keys it is given (W A S D or the arrow keys) move the same values while no
// finger holds it. Headless runs (an input script's joystick line) and tests may also set the values
// directly: a value so set holds until it is set again, whatever the keys do, or until a finger takes the
// stick (which gives it back to the keys when it lifts).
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
    bool keysMoved_ = false; // the keys moved the values last
    bool valuesSet_ = false; // the values were set directly, and no finger has taken the stick since
};

} // namespace Brackenfold::Engine
