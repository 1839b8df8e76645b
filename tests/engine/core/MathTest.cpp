// Scalar helpers (MathUtil.h) and vectors (Vec.h).

#include "engine/core/MathUtil.h"
#include "engine/core/Vec.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace Brackenfold::Engine {
namespace {

::testing::AssertionResult vecNear(Vec3 actual, Vec3 expected, float eps = 1e-5f) {
    // The message is assembled only on a mismatch, so passing checks skip the stream work.
    if (approxEqual(actual, expected, eps)) return ::testing::AssertionSuccess();
    std::ostringstream s;
    s << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
    return ::testing::AssertionFailure() << s.str();
}

// ---- Angles -----------------------------------------------------------------------------------------------

TEST(DeltaAngle, WrapsIntoHalfOpenRangeWithHalfTurnPositive) {
    struct Case {
        float current, target, expected;
    };
    // Pairs exactly half a turn apart give +180 whichever side the target lies on. From 90 to
    // 270.5 the raw difference is 180.5, just past the half turn, so it wraps to -179.5.
    const Case cases[] = {
        {0, 180, 180}, {0, -180, 180}, {10, -170, 180}, {180, 0, 180}, {350, 10, 20},         {10, 350, -20},
        {0, 540, 180}, {0, -190, 170}, {-720, 30, 30},  {0, 0, 0},     {90, 270.5f, -179.5f}, {720, 900, 180},
    };
    for (const Case& c : cases) {
        const float d = deltaAngle(c.current, c.target);
        EXPECT_NEAR(d, c.expected, 1e-4f) << c.current << " -> " << c.target;
        // The tolerance above would let a value slightly outside the range pass, so the open lower
        // and closed upper bound are checked strictly.
        EXPECT_GT(d, -180.0f) << c.current << " -> " << c.target;
        EXPECT_LE(d, 180.0f) << c.current << " -> " << c.target;
    }
}

TEST(MoveTowardsAngle, TurnsTheShortWayAndLandsOnTarget) {
    // The short way from 350 to 10 is +20, limited to 5, which gives 355. The next check makes the
    // same turn backwards.
    EXPECT_FLOAT_EQ(moveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(moveTowardsAngle(10, 350, 5), 5);
    // Not wrapped: the classic form returns current plus the clamped turn.
    EXPECT_FLOAT_EQ(moveTowardsAngle(0, 270, 10), -10);
    // Within reach the target itself comes back, not current + delta.
    EXPECT_EQ(moveTowardsAngle(350, 10, 30), 10);
    // The angular distance from 0 to 720 is 0, so the target is already in reach and comes back
    // unwrapped.
    EXPECT_EQ(moveTowardsAngle(0, 720, 1), 720);
}

TEST(Wrap, StaysInsideHalfOpenRange) {
    EXPECT_FLOAT_EQ(wrap(-90, 360), 270);
    EXPECT_EQ(wrap(720, 360), 0);
    EXPECT_FLOAT_EQ(wrap(5.5f, 2), 1.5f);
    EXPECT_FLOAT_EQ(wrapRange(190, -180, 180), -170);
    // The lower end belongs to the range and the upper does not, so 180 becomes -180. This is the
    // opposite of deltaAngle, which keeps +180.
    EXPECT_FLOAT_EQ(wrapRange(180, -180, 180), -180);
    // A tiny negative value would round to exactly 'length' without care.
    for (float v : {-1e-8f, -1e-7f, 3 * 360.0f - 1e-5f, -360.0f * 1000 - 1e-3f}) {
        // Adding 360 to -1e-8 in float gives exactly 360, which is outside the range. The last two
        // inputs lose their small offset as soon as they are computed and become exact multiples
        // of 360.
        const float r = wrap(v, 360);
        EXPECT_GE(r, 0.0f) << v;
        EXPECT_LT(r, 360.0f) << v;
    }
}

// ---- Scalar helpers ---------------------------------------------------------------------------------------

TEST(RoundHalfEven, HalvesGoToEvenNeighbour) {
    struct Case {
        float v;
        int expected;
    };
    // Adding 0.5 and flooring would fail more than the ties: 0.49999997 + 0.5 rounds up to 1 in
    // float, and 8388609 + 0.5 rounds to 8388610. Values beyond the int range saturate, where a
    // plain cast would be undefined behaviour.
    const Case cases[] = {
        {0.5f, 0},
        {1.5f, 2},
        {2.5f, 2},
        {3.5f, 4},
        {-0.5f, 0},
        {-1.5f, -2},
        {-2.5f, -2},
        {0.49999997f, 0},
        {2.5000002f, 3},
        {-2.4f, -2},
        {-2.6f, -3},
        {7.0f, 7},
        {8388609.0f, 8388609},
        {1e10f, INT_MAX},
        {-1e10f, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundHalfEven(c.v), c.expected) << c.v;
}

TEST(ScalarHelpers, ClampedInterpolationAndDegenerateInputs) {
    // lerp clamps t to [0, 1], so 1.5 stops at 4, while lerpUnclamped carries on to 2 + 1.5 * 2 =
    // 5.
    EXPECT_FLOAT_EQ(lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(lerp(2, 4, -1), 2);
    EXPECT_FLOAT_EQ(lerpUnclamped(2, 4, 1.5f), 5);
    EXPECT_FLOAT_EQ(inverseLerp(0, 10, 2.5f), 0.25f);
    EXPECT_FLOAT_EQ(inverseLerp(0, 10, 15), 1);
    // A descending range works too: (2.5 - 10) / (0 - 10) = 0.75.
    EXPECT_FLOAT_EQ(inverseLerp(10, 0, 2.5f), 0.75f);
    // Equal ends would divide by zero, so the result is defined as 0.
    EXPECT_EQ(inverseLerp(2, 2, 5), 0);
    EXPECT_EQ(moveTowards(0, 10, 3), 3);
    EXPECT_EQ(moveTowards(0, -10, 3), -3);
    EXPECT_EQ(moveTowards(9, 10, 3), 10);
    // Zero of either sign counts as positive, so sign gives 1 here and not 0.
    EXPECT_EQ(sign(0.0f), 1);
    EXPECT_EQ(sign(-0.0f), 1);
    EXPECT_EQ(sign(-2.0f), -1);
}

TEST(Approximately, ScalesWithMagnitudeAndHasAnAbsoluteFloor) {
    EXPECT_TRUE(approximately(1.0f, 1.0f + FLT_EPSILON));
    // At 1e6 a gap of 0.5 passes and 2 fails, so the tolerance grows with the values.
    EXPECT_TRUE(approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(approximately(1e6f, 1e6f + 2.0f));
    EXPECT_FALSE(approximately(1.0f, 1.001f));
    // Near 0 a purely relative tolerance would shrink to almost nothing. The absolute floor
    // accepts 1e-7 but not 1e-5.
    EXPECT_TRUE(approximately(0.0f, 1e-7f));
    EXPECT_FALSE(approximately(0.0f, 1e-5f));
}

// ---- Smooth damp ------------------------------------------------------------------------------------------

TEST(SmoothDamp, SingleStepMatchesTheDefinition) {
    // Hand-computed from the formula: T = 1, h = 0.1, from 0 towards 10 at rest.
    float v = 0;
    // The rate is 2 / T = 2 and the decay for this step about 0.818947. The position is 10 - 12 *
    // 0.818947 = 0.17263 and the velocity 4 * 0.818947 = 3.27579. The call also updates v, which
    // carries the velocity to the next step.
    EXPECT_NEAR(smoothDamp(0, 10, v, 1, 0.1f), 0.1726341f, 1e-5f);
    EXPECT_NEAR(v, 3.2757886f, 1e-5f);
    // With a maximum speed of 2 the step is taken towards the clamped target (0 + 2), not towards 10.
    v = 0;
    // The clamped target is 2 away instead of 10, so position and velocity are both a fifth of the
    // values above.
    EXPECT_NEAR(smoothDamp(0, 10, v, 1, 0.1f, 2), 0.0345268f, 1e-6f);
    EXPECT_NEAR(v, 0.6551577f, 1e-6f);
}

TEST(SmoothDamp, ConvergesWithoutPassingTheTarget) {
    for (float target : {10.0f, -10.0f}) {
        float c = 0, v = 0, previous = 0;
        // 600 steps of 1/60 make 10 seconds, over 33 times the smoothing time of 0.3, so the
        // motion has settled by the end.
        for (int i = 0; i < 600; ++i) {
            c = smoothDamp(c, target, v, 0.3f, 1.0f / 60);
            EXPECT_LE(std::fabs(c), std::fabs(target)) << "step " << i;
            // Comparing magnitudes lets one pair of checks cover both signs: the value may not
            // pass the target or move back towards 0.
            EXPECT_GE(std::fabs(c), std::fabs(previous)) << "step " << i;
            previous = c;
        }
        EXPECT_NEAR(c, target, 1e-3f);
    }
}

TEST(SmoothDamp, OvershootLandsExactlyOnTargetWithZeroVelocity) {
    float v = 1000;
    // A velocity of 1000 would carry the value far past 1 in one step. It must land on the target
    // exactly, and the velocity must drop to 0 or the next step would shoot off again.
    EXPECT_EQ(smoothDamp(0, 1, v, 0.3f, 0.1f), 1.0f);
    EXPECT_EQ(v, 0.0f);
    v = -1000;
    // The same from above, so that the overshoot test is covered in both directions of travel.
    EXPECT_EQ(smoothDamp(2, 1, v, 0.3f, 0.1f), 1.0f);
    EXPECT_EQ(v, 0.0f);
}

TEST(SmoothDamp, MaxSpeedCapsVelocity) {
    float c = 0, v = 0;
    // 250 steps of 0.02 are 5 seconds, so at speed 5 the value covers at most about 25 of the 100.
    // The cap therefore still holds at the end, when the velocity is read.
    for (int i = 0; i < 250; ++i) {
        const float before = c;
        c = smoothDamp(c, 100, v, 1, 0.02f, 5);
        // One step may cover 5 * 0.02 = 0.1. The factor 1.001 leaves room for rounding.
        EXPECT_LE(c - before, 5 * 0.02f * 1.001f) << "step " << i;
    }
    EXPECT_NEAR(v, 5.0f, 0.05f);
}

TEST(SmoothDampVec2, LimitsTheStepByLengthNotPerComponent) {
    // Same numbers as the scalar case, along the diagonal: the 14.1 away target is pulled in to 2 away.
    Vec2 v{};
    const Vec2 r = smoothDamp(Vec2{0, 0}, Vec2{10, 10}, v, 1, 0.1f, 2);
    // Limiting each component to 2 would allow a diagonal reach of about 2.83, and the step would
    // be longer than in the scalar case.
    EXPECT_NEAR(length(r), 0.0345268f, 1e-6f);
    EXPECT_NEAR(r.x, r.y, 1e-7f);
    EXPECT_NEAR(length(v), 0.6551577f, 1e-6f);
}

TEST(SmoothDampVec2, ConvergesAndSnapsOnOvershoot) {
    const Vec2 target{3, -4};
    Vec2 c{}, v{};
    for (int i = 0; i < 600; ++i) {
        c = smoothDamp(c, target, v, 0.3f, 1.0f / 60);
        // The dot product is negative while c is short of the target along the line from the
        // origin, and turns positive once c is past it.
        EXPECT_LE(dot(target - Vec2{}, c - target), 0.0f) << "step " << i;
    }
    EXPECT_LT(distance(c, target), 1e-3f);

    // This velocity points straight at the target (3, -4) with speed 1000, so a single step would
    // overshoot.
    Vec2 fast{600, -800};
    EXPECT_EQ(smoothDamp(Vec2{}, target, fast, 0.3f, 0.1f), target);
    EXPECT_EQ(fast, Vec2{});
}

// ---- Vectors ----------------------------------------------------------------------------------------------

TEST(Vec3Basics, CrossProductFollowsTheLeftHandedFrame) {
    EXPECT_EQ(cross(Vec3::right(), Vec3::up()), Vec3::forward());
    EXPECT_EQ(cross(Vec3::up(), Vec3::forward()), Vec3::right());
    EXPECT_EQ(cross(Vec3::forward(), Vec3::right()), Vec3::up());
    // Swapping the operands flips the sign, so up cross right points back.
    EXPECT_EQ(cross(Vec3::up(), Vec3::right()), Vec3::back());
}

TEST(Vec3Basics, NormalizedGivesZeroForTinyVectors) {
    EXPECT_EQ(normalized(Vec3{}), Vec3{});
    // Length 1e-6 counts as having no direction and gives zero, while 2e-5 below still normalises.
    // The cut-off lies between them.
    EXPECT_EQ(normalized(Vec3{1e-6f, 0, 0}), Vec3{});
    EXPECT_EQ(normalized(Vec2{0, 1e-6f}), Vec2{});
    EXPECT_TRUE(vecNear(normalized(Vec3{3, 0, 4}), Vec3{0.6f, 0, 0.8f}));
    EXPECT_TRUE(vecNear(normalized(Vec3{2e-5f, 0, 0}), Vec3::right()));
}

TEST(Vec3Basics, IndexingAndComponentHelpers) {
    Vec3 v{1, 2, 3};
    // Writing through the index and reading v.z back shows that operator[] returns a reference to
    // the member.
    v[2] = 7;
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v.z, 7);
    // The extra parentheses around the expected value are needed because the preprocessor splits
    // macro arguments at commas inside braces.
    EXPECT_EQ(scale(Vec3{1, 2, 3}, Vec3{4, 5, 6}), (Vec3{4, 10, 18}));
    EXPECT_EQ(min(Vec3{1, 5, 3}, Vec3{4, 2, 6}), (Vec3{1, 2, 3}));
    EXPECT_EQ(max(Vec3{1, 5, 3}, Vec3{4, 2, 6}), (Vec3{4, 5, 6}));
    EXPECT_EQ(lerp(Vec3{}, Vec3{2, 4, 6}, 2), (Vec3{2, 4, 6}));
    EXPECT_EQ(lerpUnclamped(Vec3{}, Vec3{2, 4, 6}, 2), (Vec3{4, 8, 12}));
}

TEST(Vec3Slerp, InterpolatesDirectionAndLength) {
    const Vec3 r = slerp(Vec3{1, 0, 0}, Vec3{0, 0, 2}, 0.5f);
    // The length is interpolated apart from the direction: half way between 1 and 2 is 1.5, while
    // the direction has turned 45 of the 90 degrees.
    EXPECT_NEAR(length(r), 1.5f, 1e-5f);
    EXPECT_NEAR(angleBetween(r, Vec3::right()), 45.0f, 1e-3f);
    EXPECT_NEAR(angleBetween(r, Vec3::forward()), 45.0f, 1e-3f);
    // A third of the way: 30 degrees from the start, length 1 + 1/3.
    const Vec3 third = slerp(Vec3{1, 0, 0}, Vec3{0, 0, 2}, 1.0f / 3);
    EXPECT_NEAR(angleBetween(third, Vec3::right()), 30.0f, 1e-3f);
    EXPECT_NEAR(length(third), 4.0f / 3, 1e-5f);
    // t is clamped.
    EXPECT_TRUE(vecNear(slerp(Vec3{1, 0, 0}, Vec3{0, 0, 2}, 3), Vec3{0, 0, 2}));
    EXPECT_TRUE(vecNear(slerp(Vec3{1, 0, 0}, Vec3{0, 0, 2}, -1), Vec3{1, 0, 0}));
}

TEST(Vec3Slerp, DegenerateDirections) {
    // Parallel and zero vectors fall back to lerp.
    EXPECT_TRUE(vecNear(slerp(Vec3{1, 0, 0}, Vec3{3, 0, 0}, 0.5f), Vec3{2, 0, 0}));
    // A zero vector has no direction to turn from, so only the straight blend makes sense.
    EXPECT_TRUE(vecNear(slerp(Vec3{}, Vec3{0, 2, 0}, 0.5f), Vec3{0, 1, 0}));
    // Opposite directions turn through a perpendicular, half way being a quarter turn.
    for (Vec3 a : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, -1}, Vec3{1, 2, 3}}) {
        const Vec3 r = slerp(a, a * -3.0f, 0.5f);
        // The lengths run from 1 to 3 times that of a, so the middle is twice as long.
        EXPECT_NEAR(length(r), 2.0f * length(a), 1e-4f);
        // The cross product of opposite vectors is zero and names no turning axis, so any
        // perpendicular direction is accepted here.
        EXPECT_NEAR(angleBetween(r, a), 90.0f, 1e-3f);
        EXPECT_TRUE(vecNear(slerp(a, a * -3.0f, 1), a * -3.0f, 1e-4f));
    }
}

TEST(Vec3Angles, AngleBetweenIsPreciseAndSafe) {
    // These vectors are perpendicular but too short to have a usable direction, so the angle is
    // defined as 0, as it is for a true zero vector.
    EXPECT_EQ(angleBetween(Vec3{1e-8f, 0, 0}, Vec3{0, 1e-8f, 0}), 0.0f);
    EXPECT_EQ(angleBetween(Vec3{}, Vec3::up()), 0.0f);
    EXPECT_NEAR(angleBetween(Vec3::right(), Vec3::forward()), 90.0f, 1e-4f);
    // The lengths 2 and 5 must not affect the angle.
    EXPECT_NEAR(angleBetween(Vec3{2, 0, 0}, Vec3{-5, 0, 0}), 180.0f, 1e-4f);
    // A tiny angle, which acos of the float cosine would report as 0.
    EXPECT_NEAR(angleBetween(Vec3{1, 0, 0}, Vec3{1, 1e-4f, 0}), 1e-4f * kRad2Deg, 1e-7f);
}

TEST(Vec3Angles, SignedAngleIsPositiveForClockwiseSeenFromAxis) {
    // Seen from above, forward to right is a clockwise quarter turn (yaw right).
    EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::right(), Vec3::up()), 90.0f, 1e-4f);
    // Swapping the two directions flips the sign, and so does looking from the opposite side of
    // the axis.
    EXPECT_NEAR(signedAngle(Vec3::right(), Vec3::forward(), Vec3::up()), -90.0f, 1e-4f);
    EXPECT_NEAR(signedAngle(Vec3::forward(), Vec3::right(), Vec3::down()), -90.0f, 1e-4f);
}

TEST(Vec3Projection, ProjectAndProjectOnPlane) {
    // The axis need not be unit length: the dot product 8 divided by the squared length 4 gives 2
    // times (0, 2, 0).
    EXPECT_TRUE(vecNear(project(Vec3{3, 4, 5}, Vec3{0, 2, 0}), Vec3{0, 4, 0}));
    EXPECT_TRUE(vecNear(projectOnPlane(Vec3{3, 4, 5}, Vec3{0, 2, 0}), Vec3{3, 0, 5}));
    // A zero axis would divide by zero. The projection is then zero and the plane projection
    // returns its input, so the two parts still add up to the vector.
    EXPECT_EQ(project(Vec3{3, 4, 5}, Vec3{}), Vec3{});
    EXPECT_EQ(projectOnPlane(Vec3{3, 4, 5}, Vec3{}), (Vec3{3, 4, 5}));
}

TEST(Vec3MoveTowards, StepsByMaxDeltaAndStopsOnTarget) {
    EXPECT_TRUE(vecNear(moveTowards(Vec3{}, Vec3{0, 0, 10}, 3), Vec3{0, 0, 3}));
    EXPECT_EQ(moveTowards(Vec3{0, 0, 9}, Vec3{0, 0, 10}, 3), (Vec3{0, 0, 10}));
    // With no distance left there is no direction to step in, so the target must come back without
    // a division by the distance.
    EXPECT_EQ(moveTowards(Vec3{1, 1, 1}, Vec3{1, 1, 1}, 0), (Vec3{1, 1, 1}));
    // The distance is 5, so a step of 1 covers a fifth of (3, 4).
    const Vec2 step = moveTowards(Vec2{}, Vec2{3, 4}, 1);
    EXPECT_NEAR(step.x, 0.6f, 1e-6f);
    EXPECT_NEAR(step.y, 0.8f, 1e-6f);
}

} // namespace
} // namespace Brackenfold::Engine
