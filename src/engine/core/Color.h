#pragma once

namespace Brackenfold::Engine {

// Linear RGBA colour, components 0..1 (alpha 1 is opaque).
struct Color {
    float r = 1, g = 1, b = 1, a = 1;

    friend constexpr bool operator==(const Color&, const Color&) = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
};

} // namespace Brackenfold::Engine
