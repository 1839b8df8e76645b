// The textures made by name for materials and sprites that have no file.

#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>

namespace {

using namespace Brackenfold::Engine;

using Rgb = std::tuple<int, int, int>;
Rgb rgb(const Image& image, int x, int y) {
    const std::uint8_t* p = image.at(x, y);
    return {p[0], p[1], p[2]};
}

TEST(ProceduralTextures, EachNameHasItsSizeIsOpaqueAndComesOutTheSameEveryTime) {
    const struct {
        std::string name;
        int size;
    } cases[] = {{"checker", 64}, {"ground", 128},        {"camouflage", 128},
                 {"track", 64},   {"no_such_pattern", 1}, {"", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image image = proceduralTexture(c.name);
        ASSERT_EQ(image.width, c.size);
        ASSERT_EQ(image.height, c.size);
        ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(c.size) * c.size * 4);
        for (std::size_t i = 3; i < image.pixels.size(); i += 4)
            ASSERT_EQ(image.pixels[i], 255) << "pixel " << i / 4;
        EXPECT_EQ(proceduralTexture(c.name).pixels, image.pixels);
    }
    // Unknown names are plain white.
    EXPECT_EQ(rgb(proceduralTexture("no_such_pattern"), 0, 0), Rgb(255, 255, 255));
}

TEST(ProceduralTextures, CheckerAndTrackHaveTheirPatternWhereItMatters) {
    const Image checker = proceduralTexture("checker");
    const Rgb white{255, 255, 255}, dark{64, 64, 64};
    EXPECT_EQ(rgb(checker, 0, 0), white); // the top left square
    EXPECT_EQ(rgb(checker, 7, 7), white);
    EXPECT_EQ(rgb(checker, 8, 0), dark);
    EXPECT_EQ(rgb(checker, 0, 8), dark);
    EXPECT_EQ(rgb(checker, 8, 8), white);
    EXPECT_EQ(rgb(checker, 63, 63), white);

    // A link every 16 rows: a dark gap (rows 0-1), the plain link, a raised bar (rows 6-8); the outer four
    // columns on each side darker.
    const Image track = proceduralTexture("track");
    EXPECT_EQ(rgb(track, 10, 0), Rgb(27, 26, 24));
    EXPECT_EQ(rgb(track, 10, 17), Rgb(27, 26, 24));
    EXPECT_EQ(rgb(track, 10, 3), Rgb(77, 74, 69));
    EXPECT_EQ(rgb(track, 10, 7), Rgb(96, 92, 86));
    EXPECT_EQ(rgb(track, 2, 3), Rgb(61, 59, 55));
    EXPECT_EQ(rgb(track, 61, 3), Rgb(61, 59, 55));
    EXPECT_EQ(rgb(track, 59, 3), Rgb(77, 74, 69));
}

// The noise patterns stay within their colours, vary, and tile: the step from the last column (or row) back
// to the first is no larger than any step inside the picture, so no seam shows where the texture repeats.
TEST(ProceduralTextures, NoisePatternsKeepTheirColoursAndTileWithoutASeam) {
    const Image camouflage = proceduralTexture("camouflage");
    const std::set<Rgb> palette{{61, 71, 41}, {115, 107, 71}, {41, 36, 26}};
    std::set<Rgb> seen;
    for (int y = 0; y < camouflage.height; ++y)
        for (int x = 0; x < camouflage.width; ++x)
            seen.insert(rgb(camouflage, x, y));
    EXPECT_EQ(seen, palette);

    const Image ground = proceduralTexture("ground");
    const int n = ground.width;
    int lo = 255, hi = 0, insideStep = 0, wrapStep = 0;
    auto green = [&](int x, int y) { return std::get<1>(rgb(ground, x % n, y % n)); };
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            lo = std::min(lo, green(x, y));
            hi = std::max(hi, green(x, y));
            // Steps to the right and downwards; those from the last column or row wrap to the first.
            int& across = x == n - 1 ? wrapStep : insideStep;
            across = std::max(across, std::abs(green(x + 1, y) - green(x, y)));
            int& down = y == n - 1 ? wrapStep : insideStep;
            down = std::max(down, std::abs(green(x, y + 1) - green(x, y)));
        }
    EXPECT_GE(lo, 92); // 0.36 + 0.2 × noise, noise in 0..1
    EXPECT_LE(hi, 143);
    EXPECT_GT(hi - lo, 20); // not flat
    EXPECT_LE(wrapStep, insideStep);
}

} // namespace
