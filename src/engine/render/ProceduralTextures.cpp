#include "engine/render/ProceduralTextures.h"

#include "engine/core/Color.h"

#include <algorithm>
#include <cstdint>

namespace Brackenfold::Engine {

namespace {

std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Smooth value noise on a grid of `cell` pixels that wraps around `size`, 0 to 1.
float valueNoise(int x, int y, int cell, int size, std::uint32_t seed) {
    const int cells = size / cell;
    const int cx = x / cell, cy = y / cell;
    const float fx = static_cast<float>(x % cell) / static_cast<float>(cell);
    const float fy = static_cast<float>(y % cell) / static_cast<float>(cell);
    auto at = [&](int i, int j) {
        return static_cast<float>(
                   hash(static_cast<std::uint32_t>(i % cells), static_cast<std::uint32_t>(j % cells), seed) &
                   0xffff) /
               65535.0f;
    };
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = at(cx, cy) + (at(cx + 1, cy) - at(cx, cy)) * sx;
    const float bottom = at(cx, cy + 1) + (at(cx + 1, cy + 1) - at(cx, cy + 1)) * sx;
    return top + (bottom - top) * sy;
}

} // namespace

Image proceduralTexture(const std::string& name) {
    Image p{1, 1, std::vector<std::uint8_t>(4, 255)};
    auto make = [&](int size, auto&& colourAt) {
        p.width = p.height = size;
        p.pixels.assign(static_cast<std::size_t>(size) * size * 4, 255);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const Color c = colourAt(x, y);
                std::uint8_t* o = p.pixels.data() + (static_cast<std::size_t>(y) * size + x) * 4;
                o[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
                o[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
                o[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            }
    };
    if (name == "checker") {
        // 8 × 8 squares, white and dark grey, white at the top left.
        make(64, [](int x, int y) {
            return ((x / 8 + y / 8) % 2 == 0) ? Color{1, 1, 1, 1} : Color{0.25f, 0.25f, 0.25f, 1};
        });
    } else if (name == "ground") {
        make(128, [](int x, int y) {
            const float n = 0.6f * valueNoise(x, y, 16, 128, 1) + 0.4f * valueNoise(x, y, 4, 128, 2);
            return Color{0.32f + 0.18f * n, 0.36f + 0.2f * n, 0.2f + 0.08f * n, 1};
        });
    } else if (name == "camouflage") {
        make(128, [](int x, int y) {
            const float n = 0.75f * valueNoise(x, y, 32, 128, 3) + 0.25f * valueNoise(x, y, 8, 128, 4);
            if (n < 0.4f) return Color{0.24f, 0.28f, 0.16f, 1};
            if (n < 0.6f) return Color{0.45f, 0.42f, 0.28f, 1};
            return Color{0.16f, 0.14f, 0.1f, 1};
        });
    } else if (name == "track") {
        // Links across the texture's height, each with a dark gap and a raised bar.
        make(64, [](int x, int y) {
            const int v = y % 16;
            const float edge = (x < 4 || x >= 60) ? 0.8f : 1.0f;
            const float k = v < 2 ? 0.35f : (v >= 6 && v < 9 ? 1.25f : 1.0f);
            return Color{0.3f * k * edge, 0.29f * k * edge, 0.27f * k * edge, 1};
        });
    }
    return p;
}

} // namespace Brackenfold::Engine
