#pragma once

#include "engine/core/Vec.h"

namespace Brackenfold::Engine {

// A finger (or the mouse, pointer 0) as the user interface reports it to the element it went down on.
// Positions are pixels from the bottom left of the screen, y up.
struct PointerEvent {
    int pointerId = 0;
    Vec2 position{};
    Vec2 pressPosition{}; // where it went down
};

// A rectangle on the screen: pixels from the bottom left, y up.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(const Vec2& p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vec2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

} // namespace Brackenfold::Engine
