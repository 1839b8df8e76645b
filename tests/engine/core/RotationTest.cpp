// Rotations: axis conventions, Euler angles and their read-back, and the quaternion helpers.

#include "engine/core/MathUtil.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace Brackenfold::Engine {
namespace {

std::string str(Vec3 v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

// Adds the Euler angles, which are easier to read in a failure message than the four components.
// It calls the Vec3 overload, which must therefore be declared first.
std::string str(Quat q) {
    std::ostringstream s;
    s << "[" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << "] = euler " << str(q.eulerAngles());
    return s.str();
}

::testing::AssertionResult vecNear(Vec3 actual, Vec3 expected, float eps = 1e-5f) {
    if (approxEqual(actual, expected, eps)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << str(actual) << ", expected " << str(expected);
}

::testing::AssertionResult sameRotation(Quat actual, Quat expected, float epsDegrees = 1e-3f) {
    // The tolerance is an angle in degrees. A quaternion and its negation count as equal here,
    // which a comparison by component would reject.
    if (approxEqual(actual, expected, epsDegrees)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << str(actual) << ", expected " << str(expected) << " ("
                                         << angleBetween(actual, expected) << " degrees apart)";
}

// Read-back numbers must be in [0, 360) and equal the expected ones as plain numbers.
::testing::AssertionResult eulerIs(Vec3 actual, Vec3 expected, float eps = 2e-3f) {
    for (int i = 0; i < 3; ++i) {
        // The range test is written as a negated "inside", so a NaN fails it as well; the
        // difference test alone would let a NaN through. There is no wrap-around: 359.999 is not
        // accepted for 0.
        if (!(actual[i] >= 0.0f && actual[i] < 360.0f) || std::fabs(actual[i] - expected[i]) > eps)
            return ::testing::AssertionFailure()
                   << "read back " << str(actual) << ", expected " << str(expected);
    }
    return ::testing::AssertionSuccess();
}

// Turns the input angles of a test into the form that read-back uses, so -30 becomes 330.
float wrap360(float deg) {
    return wrap(deg, 360.0f);
}

// Tests the squared length, which avoids a square root. A NaN component fails too, since
// comparisons with NaN are false.
bool isUnit(Quat q) {
    return std::fabs(dot(q, q) - 1.0f) < 1e-5f;
}

// ---- Conventions ------------------------------------------------------------------------------------------

TEST(RotationConventions, PositiveAnglesTurnClockwiseSeenFromTheAxis) {
    struct Case {
        Vec3 euler, input, expected;
    };
    // Each 90 degree turn is checked on two directions, because a single one would not fix the
    // whole rotation.
    const Case cases[] = {
        {{0, 90, 0}, Vec3::forward(), Vec3::right()}, // yaw right
        {{0, 90, 0}, Vec3::right(), Vec3::back()},
        {{90, 0, 0}, Vec3::forward(), Vec3::down()}, // pitch positive is nose down
        {{90, 0, 0}, Vec3::up(), Vec3::forward()},
        {{0, 0, 90}, Vec3::right(), Vec3::up()}, // roll
        {{0, 0, 90}, Vec3::up(), Vec3::left()},
        {{0, -90, 0}, Vec3::forward(), Vec3::left()},
        {{0, 180, 0}, Vec3::forward(), Vec3::back()},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(vecNear(Quat::fromEuler(c.euler) * c.input, c.expected)) << "euler " << str(c.euler);

    // Ties angleAxis to the same turning sense as fromEuler, one axis at a time: yaw about up,
    // pitch about right, roll about forward.
    EXPECT_TRUE(sameRotation(Quat::angleAxis(90, Vec3::up()), Quat::fromEuler(0, 90, 0)));
    EXPECT_TRUE(sameRotation(Quat::angleAxis(90, Vec3::right()), Quat::fromEuler(90, 0, 0)));
    EXPECT_TRUE(sameRotation(Quat::angleAxis(90, Vec3::forward()), Quat::fromEuler(0, 0, 90)));
    // The axis is normalised inside, and turning about the opposite axis turns the other way.
    EXPECT_TRUE(sameRotation(Quat::angleAxis(90, Vec3{0, 5, 0}), Quat::fromEuler(0, 90, 0)));
    EXPECT_TRUE(sameRotation(Quat::angleAxis(90, Vec3::down()), Quat::fromEuler(0, -90, 0)));
}

TEST(RotationConventions, EulerAppliesRollThenPitchThenYaw) {
    // Yaw comes last: pitching the nose down and then yawing leaves it pointing down.
    EXPECT_TRUE(vecNear(Quat::fromEuler(90, 90, 0) * Vec3::forward(), Vec3::down()));
    // Pitch turns about right and leaves it alone, then yaw takes it to back. With yaw first,
    // right would go to back and the pitch would then lift it to up.
    EXPECT_TRUE(vecNear(Quat::fromEuler(90, 90, 0) * Vec3::right(), Vec3::back()));
    // Roll comes first: rolling right onto up, then yawing, leaves it up.
    EXPECT_TRUE(vecNear(Quat::fromEuler(0, 90, 90) * Vec3::right(), Vec3::up()));
    // Roll before pitch: right rolled to up, then pitched to forward.
    EXPECT_TRUE(vecNear(Quat::fromEuler(90, 0, 90) * Vec3::right(), Vec3::forward()));

    // Three unequal angles with mixed signs, so that a swapped axis or a wrong order cannot cancel
    // out.
    const Vec3 e{25, -70, 130};
    // The rightmost factor acts first, so this product spells out roll (z), pitch (x), yaw (y).
    const Quat composed = Quat::angleAxis(e.y, Vec3::up()) * Quat::angleAxis(e.x, Vec3::right()) *
                          Quat::angleAxis(e.z, Vec3::forward());
    EXPECT_TRUE(sameRotation(Quat::fromEuler(e), composed));
}

TEST(RotationConventions, CompositionAppliesTheRightOperandFirst) {
    const Quat a = Quat::angleAxis(40, Vec3{1, 2, 3});
    const Quat b = Quat::angleAxis(-75, Vec3{-2, 0, 1});
    const Vec3 v{0.3f, -1.2f, 2.0f};
    EXPECT_TRUE(vecNear((a * b) * v, a * (b * v), 1e-5f));
    // Shows that a and b do not commute. Otherwise the check above could not tell the two orders
    // apart.
    EXPECT_FALSE(approxEqual((a * b) * v, (b * a) * v, 1e-3f));
}

// ---- Euler read-back --------------------------------------------------------------------------------------

TEST(EulerReadBack, RoundTripsToTheSameNumbersWherePitchIsInsideTheLock) {
    // With pitch strictly between -90 and 90 the decomposition is unique, so the numbers come back wrapped.
    const Vec3 table[] = {
        {0, 0, 0},       {30, 0, 0},     {0, 45, 0},         {0, 0, 60},      {10, 20, 30},    {-10, 0, 0},
        {-45, 200, -30}, {89, 359, 1},   {-89, 180, 179},    {60, -120, 250}, {5, 0, 270},     {0, 90, 270},
        {45, 180, 180},  {-30, 300, 90}, {0.5f, 0.5f, 0.5f}, {80, 10, -170},  {-80, -10, 170}, {0, 179.9f, 0},
    };
    for (const Vec3& e : table) {
        const Quat q = Quat::fromEuler(e);
        const Vec3 back = q.eulerAngles();
        // The input {-45, 200, -30} has to come back as {315, 200, 330}.
        EXPECT_TRUE(eulerIs(back, {wrap360(e.x), wrap360(e.y), wrap360(e.z)})) << "input " << str(e);
        // A second, independent check: the numbers read back must also rebuild the rotation.
        EXPECT_TRUE(sameRotation(Quat::fromEuler(back), q)) << "input " << str(e);
    }
}

TEST(EulerReadBack, AnglesOutsideTheRangeReproduceTheRotation) {
    // Pitch beyond 90 has another decomposition; only the rotation has to survive.
    const Vec3 table[] = {{120, 0, 0},    {180, 0, 0},   {200, 50, -60},
                          {-135, 10, 20}, {270, 33, 44}, {400, -400, 800}};
    // For example, pitch 120 alone is the same rotation as pitch 60 with yaw 180 and roll 180.
    for (const Vec3& e : table) {
        const Quat q = Quat::fromEuler(e);
        const Vec3 back = q.eulerAngles();
        // Read-back pitch lies between -90 and 90. After wrapping, that means at most 90 or at
        // least 270.
        EXPECT_TRUE(back.x <= 90.0f || back.x >= 270.0f) << str(back);
        EXPECT_TRUE(eulerIs(back, back)) << str(back); // range check
        EXPECT_TRUE(sameRotation(Quat::fromEuler(back), q)) << "input " << str(e);
    }
}

TEST(EulerReadBack, YawWithRoll270ReadsBackUnchanged) {
    // Pitch 0 is far from the lock, so yaw and roll must stay apart even though the cosine of this
    // roll is 0.
    for (float yaw : {0.0f, 1.0f, 30.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 300.0f, 359.0f}) {
        const Vec3 back = Quat::fromEuler(0, yaw, 270).eulerAngles();
        EXPECT_TRUE(eulerIs(back, {0, yaw, 270})) << "yaw " << yaw;
    }
}

TEST(EulerReadBack, NegativeAnglesAreReportedInZeroTo360) {
    EXPECT_TRUE(eulerIs(Quat::fromEuler(-10, 0, 0).eulerAngles(), {350, 0, 0}));
    EXPECT_TRUE(eulerIs(Quat::fromEuler(0, -30, 0).eulerAngles(), {0, 330, 0}));
    EXPECT_TRUE(eulerIs(Quat::fromEuler(0, 0, -45).eulerAngles(), {0, 0, 315}));
    // A full turn must read back close to 0. If rounding leaves a tiny negative yaw, wrapping it
    // to just under 360 would fail, since eulerIs compares plain numbers.
    EXPECT_TRUE(eulerIs(Quat::fromEuler(0, 360, 0).eulerAngles(), {0, 0, 0}));
    EXPECT_TRUE(eulerIs(Quat::identity().eulerAngles(), {0, 0, 0}));
}

TEST(EulerReadBack, GimbalLockPutsTheWholeTurnInYaw) {
    struct Case {
        Vec3 euler;
        float expectedX, expectedY;
    };
    // At the lock, yaw and roll turn about the same line, so only their combination is left: yaw -
    // roll at pitch 90, yaw + roll at pitch -90. So {90, 50, 20} gives 50 - 20 = 30 and {-90, 50,
    // 20} gives 70. For {90, 10, 200} the difference is -190, which wraps to 170.
    const Case cases[] = {
        {{90, 0, 0}, 90, 0},      {{90, 30, 0}, 90, 30},    {{90, 0, 30}, 90, 330},
        {{90, 50, 20}, 90, 30},   {{-90, 0, 0}, 270, 0},    {{-90, 0, 30}, 270, 30},
        {{-90, 50, 20}, 270, 70}, {{90, 10, 200}, 90, 170}, {{-90, 100, -150}, 270, 310},
    };
    for (const Case& c : cases) {
        const Quat q = Quat::fromEuler(c.euler);
        const Vec3 back = q.eulerAngles();
        // Roll is expected to be 0 in each case, which makes the otherwise ambiguous answer
        // unique.
        EXPECT_TRUE(eulerIs(back, {c.expectedX, c.expectedY, 0})) << "input " << str(c.euler);
        EXPECT_TRUE(sameRotation(Quat::fromEuler(back), q)) << "input " << str(c.euler);
    }
    // Just off the lock the general formula still reproduces the rotation.
    for (float x : {89.99f, 89.999f, -89.999f}) {
        const Quat q = Quat::fromEuler(x, 40, 70);
        // Close to the lock, yaw and roll are hard to separate in float, so the numbers are not
        // compared and the rotation gets twice the usual tolerance.
        EXPECT_TRUE(sameRotation(Quat::fromEuler(q.eulerAngles()), q, 2e-3f)) << "pitch " << x;
    }
}

// ---- Angle-axis, inverse, comparison ----------------------------------------------------------------------

TEST(QuatBasics, AngleAxisRoundTrip) {
    // Normalised here because toAngleAxis gives back a unit axis, which is compared with this one.
    const Vec3 axis = normalized(Vec3{1, -2, 0.5f});
    // 270 must come back as 270 about the same axis, not as 90 about the opposite one.
    for (float deg : {10.0f, 90.0f, 179.0f, 270.0f}) {
        float outDeg = 0;
        Vec3 outAxis;
        Quat::angleAxis(deg, axis).toAngleAxis(outDeg, outAxis);
        EXPECT_NEAR(outDeg, deg, 1e-3f);
        EXPECT_TRUE(vecNear(outAxis, axis));
    }
    // Starting at -1 proves that toAngleAxis really writes the 0.
    float deg = -1;
    Vec3 axisOut;
    Quat::identity().toAngleAxis(deg, axisOut);
    EXPECT_EQ(deg, 0.0f);
    // An identity rotation has no axis of its own, so the test asks only for some unit vector that
    // callers can use.
    EXPECT_NEAR(length(axisOut), 1.0f, 1e-6f);
    // A zero axis cannot be normalised, so no turn is made.
    EXPECT_EQ(Quat::angleAxis(45, Vec3{}), Quat::identity());
}

TEST(QuatBasics, InverseUndoesTheRotation) {
    const Quat q = Quat::fromEuler(20, 130, -40);
    EXPECT_TRUE(sameRotation(q * inverse(q), Quat::identity()));
    const Vec3 v{1, 2, 3};
    EXPECT_TRUE(vecNear(inverse(q) * (q * v), v));
    // Not unit: the conjugate is divided by the squared norm.
    const Quat big{0, 0, 0, 2};
    // The squared norm is 4, so w becomes 2 / 4 = 0.5. The conjugate alone would leave it at 2.
    EXPECT_EQ(inverse(big), (Quat{0, 0, 0, 0.5f}));
    // A zero quaternion has no norm to divide by. Both inverse and normalized fall back to
    // identity.
    EXPECT_EQ(inverse(Quat{0, 0, 0, 0}), Quat::identity());
    EXPECT_EQ(normalized(Quat{0, 0, 0, 0}), Quat::identity());
    EXPECT_TRUE(isUnit(normalized(Quat{1, 2, 3, 4})));
}

TEST(QuatBasics, NegatedQuaternionIsTheSameRotation) {
    const Quat q = Quat::fromEuler(10, 20, 30);
    const Quat neg{-q.x, -q.y, -q.z, -q.w};
    // The inequality operator compares components, while approxEqual and angleBetween compare the
    // rotations they stand for.
    EXPECT_NE(q, neg);
    EXPECT_TRUE(approxEqual(q, neg));
    EXPECT_NEAR(angleBetween(q, neg), 0.0f, 1e-4f);
    // A turn of 250 degrees is reported as the shorter way round, 360 - 250 = 110.
    EXPECT_NEAR(angleBetween(Quat::identity(), Quat::fromEuler(0, 0, 250)), 110.0f, 1e-3f);
    // The rotations are 0.1 degrees apart and the tolerance is 0.05 degrees, so this also pins
    // down the unit of the tolerance.
    EXPECT_FALSE(approxEqual(q, Quat::fromEuler(10, 20, 30.1f), 0.05f));
}

// ---- Look and from-to rotations ---------------------------------------------------------------------------

TEST(LookRotation, PointsForwardWithUpAsCloseAsPossible) {
    EXPECT_EQ(Quat::lookRotation(Vec3{}), Quat::identity());
    EXPECT_TRUE(sameRotation(Quat::lookRotation(Vec3::forward()), Quat::identity()));
    EXPECT_TRUE(sameRotation(Quat::lookRotation(Vec3::right()), Quat::fromEuler(0, 90, 0)));
    // Looking equally down and ahead is a pitch of +45, since positive pitch lowers the nose.
    EXPECT_TRUE(sameRotation(Quat::lookRotation(Vec3{0, -1, 1}), Quat::fromEuler(45, 0, 0)));

    // Neither vector is unit length and they are not perpendicular, so forward must be met exactly
    // while up only guides the roll.
    const Vec3 forward{2, 1, -3};
    const Vec3 up{0.3f, 1, 0.2f};
    const Quat q = Quat::lookRotation(forward, up);
    EXPECT_TRUE(isUnit(q));
    EXPECT_TRUE(vecNear(q * Vec3::forward(), normalized(forward)));
    // Right is perpendicular to both forward and the requested up, and the rotation's up leans towards up.
    EXPECT_TRUE(vecNear(q * Vec3::right(), normalized(cross(up, forward))));
    // The exact up cannot be reached, but the result must not be upside down.
    EXPECT_GT(dot(q * Vec3::up(), up), 0.0f);
}

TEST(LookRotation, ForwardParallelToUpStillGivesAValidRotation) {
    // Forward lies along the default up, so their cross product is zero and gives no right vector.
    // The expected result is a pure pitch with no yaw or roll.
    EXPECT_TRUE(sameRotation(Quat::lookRotation(Vec3::down()), Quat::fromEuler(90, 0, 0)));
    EXPECT_TRUE(sameRotation(Quat::lookRotation(Vec3::up()), Quat::fromEuler(-90, 0, 0)));
    // The roll about forward is not determined in these cases, so the loop checks only that the
    // result is a unit quaternion and points the right way.
    const Vec3 cases[][2] = {
        {Vec3{0, 5, 0}, Vec3::up()},
        {Vec3::right(), Vec3::right()},
        {Vec3{1, 1, 1}, Vec3{-2, -2, -2}},
        {Vec3::forward(), Vec3{}},
    };
    for (const auto& c : cases) {
        const Quat q = Quat::lookRotation(c[0], c[1]);
        EXPECT_TRUE(isUnit(q)) << str(c[0]);
        EXPECT_TRUE(vecNear(q * Vec3::forward(), normalized(c[0]))) << str(c[0]);
    }
}

TEST(FromToRotation, TakesFromOntoToByTheShortestArc) {
    // The small 1e-3 pair and the parallel pair probe the region where the cross product nearly or
    // fully vanishes. Opposite directions have no unique turning axis, so any perpendicular one
    // will do.
    const Vec3 pairs[][2] = {
        {Vec3::forward(), Vec3::right()},
        {Vec3{1, 2, 3}, Vec3{-3, 0.5f, 2}},
        {Vec3{0, 0, 1}, Vec3{0, 1e-3f, 1}},
        {Vec3{2, 0, 0}, Vec3{5, 0, 0}},
        // Opposite directions.
        {Vec3::right(), Vec3::left()},
        {Vec3::up(), Vec3{0, -3, 0}},
        {Vec3::forward(), Vec3::back()},
        {Vec3{1, 2, 3}, Vec3{-1, -2, -3}},
    };
    for (const auto& p : pairs) {
        const Quat q = Quat::fromToRotation(p[0], p[1]);
        EXPECT_TRUE(isUnit(q)) << str(p[0]) << " -> " << str(p[1]);
        // A rotation keeps length, so both sides are normalised before they are compared.
        EXPECT_TRUE(vecNear(q * normalized(p[0]), normalized(p[1]))) << str(p[0]) << " -> " << str(p[1]);
        // The turn must be no larger than the angle between the directions. This rules out the
        // long way round and any extra twist about the target, which the check above cannot see.
        EXPECT_NEAR(angleBetween(Quat::identity(), q), angleBetween(p[0], p[1]), 1e-3f);
    }
    EXPECT_EQ(Quat::fromToRotation(Vec3{}, Vec3::up()), Quat::identity());
}

// ---- Interpolation ----------------------------------------------------------------------------------------

TEST(QuatInterpolation, SlerpAndLerpTakeTheShortPath) {
    const Quat a = Quat::identity();
    const Quat b = Quat::angleAxis(90, Vec3::up());
    // The same rotation as b, but its dot product with a is negative. Without flipping one sign,
    // the half-way point would be -135 degrees instead of 45.
    const Quat negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(sameRotation(slerp(a, b, 0.5f), Quat::angleAxis(45, Vec3::up())));
    EXPECT_TRUE(sameRotation(slerp(a, negB, 0.5f), Quat::angleAxis(45, Vec3::up())));
    // At t = 0.5 lerp and slerp meet by symmetry, so the same angle can be expected. At other
    // values lerp turns at an uneven rate, so the check at 0.3 asks only for unit length.
    EXPECT_TRUE(sameRotation(lerp(a, negB, 0.5f), Quat::angleAxis(45, Vec3::up())));
    // 270 one way is 90 the other.
    EXPECT_TRUE(
        sameRotation(slerp(a, Quat::angleAxis(270, Vec3::up()), 0.5f), Quat::angleAxis(-45, Vec3::up())));
    EXPECT_TRUE(sameRotation(slerp(a, b, 0.25f), Quat::angleAxis(22.5f, Vec3::up())));
    EXPECT_TRUE(isUnit(lerp(a, b, 0.3f)));

    // t is clamped to [0, 1] in slerp and lerp, while slerpUnclamped below carries the 90 degree
    // turn on to 180.
    EXPECT_TRUE(sameRotation(slerp(a, b, 2), b));
    EXPECT_TRUE(sameRotation(slerp(a, b, -1), a));
    EXPECT_TRUE(sameRotation(lerp(a, b, 2), b));
    EXPECT_TRUE(sameRotation(slerpUnclamped(a, b, 2), Quat::angleAxis(180, Vec3::up())));
    // Nearly equal rotations do not blow up.
    const Quat c = Quat::angleAxis(1e-4f, Vec3::right());
    // The sine of the angle between these two is close to 0, and dividing by it could give NaN,
    // which isUnit rejects.
    EXPECT_TRUE(isUnit(slerp(a, c, 0.5f)));
}

TEST(QuatInterpolation, RotateTowardsStepsByAtMostMaxDegrees) {
    const Quat from = Quat::fromEuler(0, 10, 0);
    const Quat to = Quat::fromEuler(0, 100, 0);
    // The gap is 90 degrees, so a step of 30 moves the yaw from 10 to 40.
    EXPECT_TRUE(sameRotation(rotateTowards(from, to, 30), Quat::fromEuler(0, 40, 0)));
    // Once the target is in reach it is returned exactly, hence the comparison by component. The
    // extra half degree keeps rounding in the measured gap from deciding the case.
    EXPECT_EQ(rotateTowards(from, to, 90.5f), to);
    EXPECT_EQ(rotateTowards(from, to, 500), to);
    // No gap and no step allowed: this must return the target and not divide zero by zero.
    EXPECT_EQ(rotateTowards(to, to, 0), to);
    EXPECT_TRUE(sameRotation(rotateTowards(from, from, 5), from));
}

} // namespace
} // namespace Brackenfold::Engine
