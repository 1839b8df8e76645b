// Keyframe curves and the seedable random generator.

#include "engine/core/Curve.h"
#include "engine/core/Random.h"

#include <climits>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace Brackenfold::Engine {
namespace {

// ---- Curve ------------------------------------------------------------------------------------------------

class RecoilCurve : public ::testing::Test {
protected:
    // The default recoil kick: a sharp rise to full strength at 0.2 s, then a slow settle back by 1 s.
    const Curve curve{{{0, 0, 11, 11}, {0.2f, 1, 0.01895372f, 0.01895372f}, {1, 0, -0.02f, -0.02f}}};
};

TEST_F(RecoilCurve, HitsKeyValuesExactlyAndHoldsOutside) {
    EXPECT_EQ(curve.evaluate(0), 0.0f);
    EXPECT_EQ(curve.evaluate(0.2f), 1.0f);
    EXPECT_EQ(curve.evaluate(1), 0.0f);
    EXPECT_EQ(curve.evaluate(-5), 0.0f);
    EXPECT_EQ(curve.evaluate(3), 0.0f);
}

TEST_F(RecoilCurve, HermiteBetweenKeys) {
    // Hand-computed: s = 0.5 in each segment, tangents scaled by the segment length.
    EXPECT_NEAR(curve.evaluate(0.1f), 0.774526157f, 1e-6f);
    EXPECT_NEAR(curve.evaluate(0.6f), 0.503895372f, 1e-6f);
    EXPECT_NEAR(curve.evaluate(0.05f), 0.465447309f, 1e-6f);
    // The steep out-tangent overshoots nothing: the kick rises monotonically to its peak.
    float previous = 0;
    for (int i = 1; i <= 20; ++i) {
        const float v = curve.evaluate(0.01f * i);
        EXPECT_GT(v, previous) << "t " << 0.01f * i;
        previous = v;
    }
}

TEST(CurveShape, DegenerateAndSteppedCurves) {
    EXPECT_EQ(Curve{}.evaluate(0.5f), 0.0f);
    const Curve single{{{2, 7, 1, 1}}};
    for (float t : {-1.0f, 2.0f, 9.0f})
        EXPECT_EQ(single.evaluate(t), 7.0f);

    const float inf = std::numeric_limits<float>::infinity();
    const Curve stepped{{{0, 1, 0, inf}, {1, 5, 0, 0}, {2, 9, inf, 0}}};
    EXPECT_EQ(stepped.evaluate(0.99f), 1.0f);
    EXPECT_EQ(stepped.evaluate(1.0f), 5.0f);
    EXPECT_EQ(stepped.evaluate(1.5f), 5.0f);
    EXPECT_EQ(stepped.evaluate(2.0f), 9.0f);
}

TEST(CurveShape, KeysAreKeptInTimeOrder) {
    Curve c{{{1, 10, 0, 0}, {0, 0, 0, 0}, {0.5f, 5, 0, 0}}};
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c.keys()[0].time, 0.0f);
    EXPECT_EQ(c.keys()[1].time, 0.5f);
    EXPECT_EQ(c.keys()[2].time, 1.0f);
    EXPECT_EQ(c.evaluate(0.5f), 5.0f);

    EXPECT_EQ(c.addKey({0.75f, 2, 0, 0}), 3u - 1);
    EXPECT_EQ(c.addKey({-1, 3, 0, 0}), 0u);
    EXPECT_EQ(c.addKey({5, 4, 0, 0}), 5u);
    EXPECT_EQ(c.evaluate(0.75f), 2.0f);
    EXPECT_EQ(c.evaluate(-2), 3.0f);
    // A second key at an existing time goes after it and wins from that time on: a jump.
    EXPECT_EQ(c.addKey({0.5f, 8, 0, 0}), 3u);
    EXPECT_EQ(c.evaluate(0.5f), 8.0f);
}

// ---- Random -----------------------------------------------------------------------------------------------

TEST(RandomSequence, SameSeedSameSequence) {
    Random a(1234), b(1234), other(1235);
    bool differs = false;
    for (int i = 0; i < 200; ++i) {
        const float fa = a.range(-3.0f, 3.0f);
        EXPECT_EQ(fa, b.range(-3.0f, 3.0f));
        const int ia = a.range(0, 1000);
        EXPECT_EQ(ia, b.range(0, 1000));
        differs = differs || fa != other.range(-3.0f, 3.0f) || ia != other.range(0, 1000);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(a.seedValue(), 1234u);

    // Reseeding restarts the sequence.
    Random c(99);
    const float first = c.value();
    c.value();
    c.seed(99);
    EXPECT_EQ(c.value(), first);
    EXPECT_EQ(c.seedValue(), 99u);
    EXPECT_EQ(Random().seedValue(), 0u);
}

TEST(RandomSequence, FloatsAreTheTop24BitsOfTheEngine) {
    // Our own mapping on top of the standard engine keeps every platform on the same numbers.
    std::mt19937_64 engine(42);
    Random r(42);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(r.value(), float(engine() >> 40) / 16777215.0f) << "draw " << i;
}

TEST(RandomBounds, FloatRangeStaysInside) {
    Random r(7);
    for (int i = 0; i < 10000; ++i) {
        const float v = r.value();
        EXPECT_GE(v, 0.0f);
        EXPECT_LE(v, 1.0f);
        const float f = r.range(-2.5f, 4.0f);
        EXPECT_GE(f, -2.5f);
        EXPECT_LE(f, 4.0f);
        const float reversed = r.range(4.0f, -2.5f);
        EXPECT_GE(reversed, -2.5f);
        EXPECT_LE(reversed, 4.0f);
    }
    EXPECT_EQ(r.range(3.0f, 3.0f), 3.0f);
    const float huge = r.range(-std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    EXPECT_TRUE(std::isfinite(huge));
}

TEST(RandomBounds, IntRangeExcludesMaxAndCoversTheRest) {
    Random r(2024);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(-3, 3);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-3, -2, -1, 0, 1, 2}));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(r.range(5, 6), 5);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, -5), 5);
    for (int i = 0; i < 1000; ++i) {
        const int v = r.range(INT_MIN, INT_MAX);
        EXPECT_LT(v, INT_MAX);
    }
}

} // namespace
} // namespace Brackenfold::Engine
