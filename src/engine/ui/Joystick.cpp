#include "engine/ui/Joystick.h"

#include "engine/scene/Runtime.h"
#include "engine/ui/UiElements.h"

#include <algorithm>
#include <cmath>

namespace Brackenfold::Engine {

void Joystick::setValues(float horizontal, float vertical) {
    horizontal_ = std::clamp(horizontal, -1.0f, 1.0f);
    vertical_ = std::clamp(vertical, -1.0f, 1.0f);
}

void Joystick::follow(const PointerEvent& event) {
    const UiRect* rect = node().get<UiRect>();
    if (!rect) return;
    const ScreenRect r = rect->screenRect(runtime().screenSize());
    const Vec2 c = r.centre();
    Vec2 v{r.width > 0 ? (event.position.x - c.x) / (r.width * 0.5f) : 0,
           r.height > 0 ? (event.position.y - c.y) / (r.height * 0.5f) : 0};
    const float len = length(v);
    if (len > 1) v = v / len;
    horizontal_ = v.x;
    vertical_ = v.y;
}

void Joystick::onPointerDown(const PointerEvent& event) {
    if (finger_ >= 0) return;
    finger_ = event.pointerId;
    follow(event);
}

void Joystick::onPointerMove(const PointerEvent& event) {
    if (event.pointerId == finger_) follow(event);
}

void Joystick::onPointerUp(const PointerEvent& event) {
    if (event.pointerId != finger_) return;
    finger_ = -1;
    setValues(0, 0);
}

void Joystick::onFrame() {
    if (keys == Keys::None || finger_ >= 0) return;
    const InputSource& in = runtime().input();
    const bool arrows = keys == Keys::Arrows;
    const float h = (in.keyHeld(arrows ? Key::Right : Key::D) ? 1.0f : 0.0f) -
                    (in.keyHeld(arrows ? Key::Left : Key::A) ? 1.0f : 0.0f);
    const float v = (in.keyHeld(arrows ? Key::Up : Key::W) ? 1.0f : 0.0f) -
                    (in.keyHeld(arrows ? Key::Down : Key::S) ? 1.0f : 0.0f);
    // Keys only take the stick while one is held, so values set by a script or a test are left alone.
    if (h != 0 || v != 0) {
        setValues(h, v);
        keysMoved_ = true;
    } else if (keysMoved_) {
        setValues(0, 0);
        keysMoved_ = false;
    }
}

} // namespace Brackenfold::Engine
