#pragma once

#include <cstdint>
#include <vector>

namespace Brackenfold::Engine {

// A picture in memory: 8-bit RGBA, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // width × height × 4

    bool empty() const { return width <= 0 || height <= 0; }
    const std::uint8_t* at(int x, int y) const {
        return pixels.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 4;
    }
};

} // namespace Brackenfold::Engine
