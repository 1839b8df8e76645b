#include "engine/ui/Joystick.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/input/InputSource.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiElements.h"

#include <algorithm>
#include <cmath>

namespace Brackenfold::Engine {

void Joystick::setValues(float horizontal, float vertical) {
    horizontal_ = std::clamp(horizontal, -1.0f, 1.0f);
    vertical_ = std::clamp(vertical, -1.0f, 1.0f);
    valuesSet_ = true; // the keys leave it alone from now on
    keysMoved_ = false;
}

void Joystick::follow(const PointerEvent& event) {
    const UiRect* rect = node().get<UiRect>();
    if (!rect) return;
    const ScreenRect r = rect->screenRect(screenSizeOf(*this));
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
    valuesSet_ = false; // the finger takes the stick over
    keysMoved_ = false;
    follow(event);
}

void Joystick::onPointerMove(const PointerEvent& event) {
    if (event.pointerId == finger_) follow(event);
}

void Joystick::onPointerUp(const PointerEvent& event) {
    if (event.pointerId != finger_) return;
    finger_ = -1;
    horizontal_ = vertical_ = 0; // back to rest, and to the keys
}

void Joystick::onFrame() {
    if (keys == Keys::None || finger_ >= 0 || valuesSet_) return;
    const InputSource* input = service<InputSource>();
    if (!input) return;
    const InputSource& in = *input;
    const bool arrows = keys == Keys::Arrows;
    const float h = (in.keyHeld(arrows ? Key::Right : Key::D) ? 1.0f : 0.0f) -
                    (in.keyHeld(arrows ? Key::Left : Key::A) ? 1.0f : 0.0f);
    const float v = (in.keyHeld(arrows ? Key::Up : Key::W) ? 1.0f : 0.0f) -
                    (in.keyHeld(arrows ? Key::Down : Key::S) ? 1.0f : 0.0f);
    // The keys move the stick while one is held and put it back to rest when the last one goes up.
    if (h != 0 || v != 0) {
        horizontal_ = h;
        vertical_ = v;
        keysMoved_ = true;
    } else if (keysMoved_) {
        horizontal_ = vertical_ = 0;
        keysMoved_ = false;
    }
}

} // namespace Brackenfold::Engine
