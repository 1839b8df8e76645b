#include "engine/render/ProceduralTextures.h"

#include "engine/core/Color.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>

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
    auto makeRect = [&](int width, int height, auto&& colourAt) {
        p.width = width;
        p.height = height;
        p.pixels.assign(static_cast<std::size_t>(width) * height * 4, 255);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Color c = colourAt(x, y);
                std::uint8_t* o = p.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
                o[0] = static_cast<std::uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
                o[1] = static_cast<std::uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
                o[2] = static_cast<std::uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            }
    };
    auto make = [&](int size, auto&& colourAt) { makeRect(size, size, colourAt); };
    // Patches of paint: the noise value picks the colour of each pixel by the thresholds in `limits`.
    auto patches = [&](std::uint32_t seed, std::initializer_list<float> limits,
                       std::initializer_list<Color> colours) {
        make(256, [&](int x, int y) {
            const float n =
                0.7f * valueNoise(x, y, 64, 256, seed) + 0.3f * valueNoise(x, y, 16, 256, seed + 1);
            auto colour = colours.begin();
            for (float limit : limits) {
                if (n < limit) return *colour;
                ++colour;
            }
            return *colour;
        });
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
    } else if (name == "camouflage_forest") {
        patches(11, {0.36f, 0.5f, 0.62f},
                {Color{0.2f, 0.26f, 0.14f, 1}, Color{0.36f, 0.38f, 0.22f, 1}, Color{0.35f, 0.26f, 0.16f, 1},
                 Color{0.1f, 0.1f, 0.08f, 1}});
    } else if (name == "camouflage_desert") {
        patches(21, {0.45f, 0.62f},
                {Color{0.72f, 0.63f, 0.45f, 1}, Color{0.55f, 0.42f, 0.27f, 1}, Color{0.42f, 0.44f, 0.3f, 1}});
    } else if (name == "camouflage_winter") {
        patches(31, {0.5f, 0.66f},
                {Color{0.86f, 0.87f, 0.85f, 1}, Color{0.55f, 0.57f, 0.55f, 1}, Color{0.3f, 0.32f, 0.28f, 1}});
    } else if (name == "two_tone_green") {
        patches(41, {0.55f}, {Color{0.27f, 0.33f, 0.19f, 1}, Color{0.47f, 0.45f, 0.3f, 1}});
    } else if (name == "two_tone_grey") {
        patches(51, {0.52f}, {Color{0.42f, 0.44f, 0.43f, 1}, Color{0.26f, 0.29f, 0.3f, 1}});
    } else if (name == "wheel_parts") {
        // Four flat bands for the parts of wheels and links, tinted by the material: rubber, paint, bare
        // metal, dark recesses.
        make(16, [](int x, int) {
            switch (x / 4) {
            case 0: return Color{0.32f, 0.32f, 0.32f, 1};
            case 1: return Color{1, 1, 1, 1};
            case 2: return Color{0.78f, 0.76f, 0.72f, 1};
            default: return Color{0.22f, 0.21f, 0.2f, 1};
            }
        });
    } else if (name == "track_links") {
        // Four links along the width (u runs along the track), 32 rows across the track: per 16-column link a
        // dark gap, the plate, a raised grouser bar and the guide horn's slot in the middle rows; the outer
        // rows are the links' end connectors.
        makeRect(64, 32, [](int x, int y) {
            const int u = x % 16;
            float k = 1.0f;
            if (u < 2)
                k = 0.3f; // the gap between two links
            else if (u >= 6 && u < 10)
                k = 1.35f;                                         // the grouser
            if ((y < 3 || y >= 29) && u >= 2) k *= 0.8f;           // the end connectors
            if (y >= 14 && y < 18 && u >= 3 && u < 13) k *= 0.55f; // the horn's slot
            return Color{0.27f * k, 0.26f * k, 0.24f * k, 1};
        });
    }
    return p;
}

} // namespace Brackenfold::Engine
