// The soft lock's error reduction and constraint-force mixing: the implicit spring-damper they stand for,
// the switch to the library's explicit spring for weak springs, and the per-degree values of angular axes.

#include "engine/physics/SoftLock.h"

#include <cmath>
#include <gtest/gtest.h>

namespace Brackenfold::Engine {
namespace {

constexpr float kH = 1.0f / 60.0f;
constexpr double kPi = 3.14159265358979323846;

TEST(SoftLock, StandsForTheSpringAndDamperAndSwitchesToTheExplicitSpringWhenWeak) {
    // The stiff case at the limit of the soft lock: the inverse mass that gives a CFM of `cfm` for the road
    // wheel's travel spring.
    const double hk = kH * 275000.0, hkc = hk + 6100.0;
    auto massFor = [&](double cfm) { return static_cast<float>(1.0 / (kH * hkc * cfm)); };
    struct Case {
        const char* what;
        float spring, damper; // as the axis gives them: per degree on angular axes
        bool angular;
        float inverseMass;
        bool soft;
        float erp;
    };
    const Case cases[] = {
        // A 30 kg road wheel under a 2000 kg hull on the arm's spring and damper carried to the wheel.
        {"road wheel travel", 275000, 6100, false, 1.0f / 30 + 1.0f / 2000, true, 0.42902f},
        {"weak spring", 2000, 50, false, 1.0f / 30, false, 0.4f},
        {"no damper", 1e6f, 0, false, 1.0f / 30, true, 1.0f},
        // A hinge of 900 N·m and 20 N·m·s per degree on 1.5 kg m²: stiff per radian, weak if read per degree.
        {"hinge per degree", 900, 20, true, 1 / 1.5f, true, 0.42857f},
        {"same numbers per metre", 900, 20, false, 1 / 1.5f, false, 0.42857f},
        {"just inside the soft lock", 275000, 6100, false, massFor(0.29), true, 0.42902f},
        {"just outside it", 275000, 6100, false, massFor(0.31), false, 0.42902f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float k = springInSi(c.spring, c.angular), d = springInSi(c.damper, c.angular);
        const SoftLock lock = softLock(kH, k, d, c.inverseMass);
        EXPECT_EQ(lock.soft, c.soft);
        EXPECT_NEAR(lock.erp, c.erp, 1e-4f);
        // The row as the solver runs it, an impulse of ERP·error/h less CFM·λ per inverse mass, is a spring
        // of k = ERP / (h²·D·CFM) with a damper of c = (1 − ERP) / (h·D·CFM).
        const double unit = c.angular ? 180.0 / kPi : 1.0;
        const double scale = kH * c.inverseMass * lock.cfm;
        EXPECT_NEAR(lock.erp / (kH * scale), c.spring * unit, 1e-5 * c.spring * unit);
        EXPECT_NEAR((1 - lock.erp) / scale, c.damper * unit, 1e-5 * c.spring * unit);
    }
}

TEST(SoftLock, NothingToMoveIsNeverSoftAndNegativeValuesCountAsNone) {
    EXPECT_FALSE(softLock(kH, 275000, 6100, 0).soft);
    EXPECT_EQ(softLock(kH, 275000, 6100, 0).cfm, 1.0f);
    EXPECT_EQ(springInSi(-5, true), 0.0f);
    EXPECT_EQ(springInSi(-5, false), 0.0f);
    EXPECT_NEAR(springInSi(1, true), 180.0 / kPi, 1e-4);
    EXPECT_EQ(springInSi(900, false), 900.0f);
}

} // namespace
} // namespace Brackenfold::Engine
