// The medium tank driven by the player's joysticks on the test ground: governed speed, stopping and the
// parking brake, brake and pivot turns, the ramp, and a lost track. Every run also checks that the running
// gear holds (no joint opens by more than 5 mm, no wheel leaves its plane by more than 2 degrees).

#include "Tank_Fixture.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshHolder.h"
#include "game/frame/Tank_Messages.h"
#include "game/mobility/Drive_Wheel_CS.h"

#include <cstdio>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Medium_Tank = Tank_World;

constexpr float kMaxSpeed = 8.0f;

TEST_F(Medium_Tank, ForwardDemandReachesItsShareOfTheGovernedSpeedWithinFourSecondsAndHoldsIt) {
    struct Case {
        float vertical;
        float speed;
    };
    for (const Case c : {Case{1.0f, kMaxSpeed}, Case{0.5f, kMaxSpeed * 0.5f}}) {
        SCOPED_TRACE("vertical demand " + std::to_string(c.vertical));
        load();
        ASSERT_FLOAT_EQ(drive->Max_Speed, kMaxSpeed);
        run(1.0f); // settle on the springs
        gauge.resetExtremes();
        demand(0, c.vertical);
        float reached = -1, t = 0;
        run(4.0f, [&] {
            t += kStep;
            if (reached < 0 && forwardSpeed() >= 0.9f * c.speed) reached = t;
        });
        float lowest = 1e9f, highest = -1e9f;
        run(2.0f, [&] {
            lowest = std::min(lowest, forwardSpeed());
            highest = std::max(highest, forwardSpeed());
        });
        std::printf("demand %.1f: 90%% of %.1f m/s after %.2f s; held between %.3f and %.3f m/s\n",
                    c.vertical, c.speed, reached, lowest, highest);
        EXPECT_GE(reached, 0) << "never reached 90 % of the governed speed in 4 s";
        EXPECT_GE(lowest, 0.9f * c.speed);
        EXPECT_LE(highest, 1.1f * c.speed);
        EXPECT_FALSE(drive->Parking_Brake);
        expectGearHeld("driving straight");
    }
}

TEST_F(Medium_Tank, ReleasedFromFullSpeedItStopsWithinFourMetresAndParks) {
    load();
    run(1.0f);
    demand(0, 1);
    run(4.0f);
    ASSERT_GT(forwardSpeed(), 0.9f * kMaxSpeed);
    gauge.resetExtremes();
    const Engine::Vec3 released = position();
    demand(0, 0);
    float stoppedAfter = -1, t = 0;
    run(4.0f, [&] {
        t += kStep;
        if (stoppedAfter < 0 && Engine::length(velocity()) < 0.05f) stoppedAfter = t;
    });
    const Engine::Vec3 d = position() - released;
    const float distance = std::sqrt(d.x * d.x + d.z * d.z);
    std::printf("stop from %.1f m/s: %.2f m, still after %.2f s\n", kMaxSpeed, distance, stoppedAfter);
    EXPECT_LT(distance, 4.0f);
    EXPECT_GE(stoppedAfter, 0);
    EXPECT_TRUE(drive->Parking_Brake);
    EXPECT_EQ(body->locks(), Engine::LockMoveX | Engine::LockMoveZ | Engine::LockTurnY);
    expectGearHeld("braking");
}

// Released while rolling down the 15° ramp, forwards or backwards, the held drive wheels stop the tank on the
// slope within 3 m and the parking brake keeps it there. (A wheel that only has its spin zeroed before the
// solver rolls on under the tank's weight, so the tank creeps down for ever above the brake's 0.5 m/s.)
TEST_F(Medium_Tank, ReleasedGoingDownTheRampItStopsWithinThreeMetresAndStaysThere) {
    struct Case {
        const char* what;
        float yaw;      // of the tank on the top of the ramp: 180 faces down the slope
        float vertical; // the drive demand on the way down
    };
    for (const Case c : {Case{"forwards", 180, 0.5f}, Case{"backwards", 0, -0.5f}}) {
        SCOPED_TRACE(c.what);
        load([&] {
            root->transform().setPosition({0, 10.35f, 113.6f}); // on the top, its whole length from the crest
            root->transform().setRotation(Engine::Quat::fromEuler(0, c.yaw, 0));
        });
        run(1.0f);
        gauge.resetExtremes();
        demand(0, c.vertical);
        float slope = 0;
        run(8.0f, [&] {
            if (slope == 0 && position().z < 100) slope = Engine::length(velocity());
        });
        ASSERT_GT(slope, 0) << "it reached the slope";
        // Rolling down on the slope now; release.
        const Engine::Vec3 released = position();
        const float speed = Engine::length(velocity());
        demand(0, 0);
        float stoppedAfter = -1, t = 0;
        Engine::Vec3 stopped{};
        run(6.0f, [&] {
            t += kStep;
            if (stoppedAfter < 0 && Engine::length(velocity()) < 0.05f) {
                stoppedAfter = t;
                stopped = position();
            }
        });
        if (stoppedAfter < 0) {
            ADD_FAILURE() << "released at " << speed << " m/s, it never came to rest: still at "
                          << Engine::length(velocity()) << " m/s after 6 s";
            continue;
        }
        const float distance = Engine::length(stopped - released);
        const Engine::Vec3 rest = position();
        run(10.0f);
        const float creep = Engine::length(position() - rest);
        std::printf(
            "down the ramp %s: released at %.2f m/s, stopped in %.2f m after %.2f s, then crept %.2f mm "
            "in 10 s\n",
            c.what, speed, distance, stoppedAfter, creep * 1000);
        EXPECT_LT(distance, 3.0f);
        EXPECT_LT(creep, 0.05f);
        EXPECT_TRUE(drive->Parking_Brake);
        expectGearHeld("stopping on the slope");
    }
}

// Turns right for `seconds` at the given demand; the degrees turned (right positive), the time of the
// first full turn (or -1) and the distance from the start.
struct Turn {
    float degrees = 0, fullTurnAfter = -1, drift = 0;
};

class Turning : public Tank_World {
protected:
    Turn turn(float horizontal, float vertical, float seconds) {
        return turn(horizontal, vertical, seconds, [] {});
    }
    template <class F> Turn turn(float horizontal, float vertical, float seconds, F&& each) {
        run(1.0f);
        gauge.resetExtremes();
        const Engine::Vec3 start = position();
        demand(horizontal, vertical);
        Turn result;
        float previous = heading(), t = 0;
        run(seconds, [&] {
            t += kStep;
            const float now = heading();
            result.degrees += Engine::deltaAngle(previous, now);
            previous = now;
            if (result.fullTurnAfter < 0 && result.degrees >= 360.0f) result.fullTurnAfter = t;
            each();
        });
        const Engine::Vec3 d = position() - start;
        result.drift = std::sqrt(d.x * d.x + d.z * d.z);
        return result;
    }
    // The mean yaw rate (rad/s, right positive) at full drive and the given turn stick, once steady.
    float yawRate(float horizontal) {
        run(1.0f);
        demand(horizontal, 1);
        run(4.0f);
        float previous = heading(), degrees = 0;
        run(2.0f, [&] {
            const float now = heading();
            degrees += Engine::deltaAngle(previous, now);
            previous = now;
        });
        return degrees * Engine::kDeg2Rad / 2.0f;
    }
};

TEST_F(Turning, ARightBrakeTurnTurnsItRight) {
    load();
    const Turn r = turn(1, 1, 12.0f);
    std::printf(
        "brake turn right: %.0f degrees in 12 s, 360 after %.2f s, joints %.2f mm, planes %.2f degrees\n",
        r.degrees, r.fullTurnAfter, gauge.maxGap() * 1000, gauge.maxPlaneErrorDegrees());
    EXPECT_GT(r.degrees, 90.0f);
    EXPECT_FLOAT_EQ(drive->R_Brake_Drag, drive->Turn_Brake_Drag) << "the right side is braked";
    // The braked wheels' drag takes most of their turn every step, also the yaw they share with the hull, and
    // the support force yaws the hull at up to 2.9 rad/s; the joints still hold within the running gear's
    // limits.
    EXPECT_LT(gauge.maxGap(), 0.005f);
    EXPECT_LT(gauge.maxPlaneErrorDegrees(), 2.0f);
}

// The turn stick at full drive. Any stick takes the braked side's torque away, and its drag follows the
// stick; the drag decays the braked wheels' spin in proportion at any strength, so the stick still acts above
// 0.4 (a drag clipped at 1 − drag·h made every stick from 0.4 up the same). The brake holds its track against
// the ground from about 0.3 on, and from there the support force, which may yaw the hull up to the stick's
// share of a turn about the standing track, carries the rate on up to the full stick.
TEST_F(Turning, YawRateRisesWithTheTurnStickAllTheWay) {
    for (const bool support : {false, true}) {
        SCOPED_TRACE(support ? "with support" : "without support");
        std::vector<float> rates;
        for (int i = 0; i <= 10; ++i) {
            const float stick = 0.1f * static_cast<float>(i);
            load([&] { drive->Support_Turning = support; });
            rates.push_back(yawRate(stick));
            std::printf("full drive, %s support, turn stick %.1f: yaw rate %.3f rad/s\n",
                        support ? "with" : "without", stick, rates.back());
        }
        for (std::size_t i = 1; i < rates.size(); ++i)
            EXPECT_GE(rates[i], rates[i - 1] - 0.005f) << "stick " << 0.1f * static_cast<float>(i);
        EXPECT_GT(rates[10], rates[4] + 0.01f) << "the stick acts above 0.4";
        if (support) {
            EXPECT_LT(rates[4], 0.85f * rates[10]) << "no plateau from less than half stick on";
            EXPECT_LT(rates[2], 0.7f * rates[10]);
        }
    }
}

// The support force helps a brake turn along, but never beyond the yaw rate of a brake turn whose braked
// track stands still: the driven track's speed over the track separation (8 m/s over 2.7 m at full drive).
TEST_F(Turning, SupportedBrakeTurnIsNoFasterThanOneAboutTheStandingTrack) {
    const float limit = kMaxSpeed / 2.7f;
    float fullTurn[2] = {};
    for (const bool support : {false, true}) {
        SCOPED_TRACE(support ? "with support" : "without support");
        load([&] { drive->Support_Turning = support; });
        float fastest = 0;
        const Turn r = turn(1, 1, 8.0f, [&] {
            fastest = std::max(fastest, Engine::dot(body->angularVelocity(), hull->transform().up()));
        });
        fullTurn[support] = r.fullTurnAfter;
        std::printf("brake turn right %s support: 360 degrees after %.2f s, yaw rate up to %.2f rad/s "
                    "(limit %.2f)\n",
                    support ? "with" : "without", r.fullTurnAfter, fastest, limit);
        EXPECT_GT(r.fullTurnAfter, 0);
        EXPECT_LE(fastest, 1.03f * limit);
        expectGearHeld("brake turn");
    }
    EXPECT_LT(fullTurn[1], fullTurn[0]) << "the support speeds the turn up";
}

// Needs contact friction along the sliding direction only: with a second friction direction held at
// right angles to the slip, the wheels at the ends of the tracks grip sideways as hard as the tracks
// push, and the tank barely turns on the spot.
TEST_F(Turning, ARightPivotTurnGoesRoundInUnderTwelveSecondsOnTheSpot) {
    load([&] { drive->Allow_Pivot_Turn = true; });
    const Turn r = turn(1, 0, 12.0f);
    std::printf("pivot turn right: %.0f degrees in 12 s, 360 after %.2f s, %.2f m from the start\n",
                r.degrees, r.fullTurnAfter, r.drift);
    EXPECT_TRUE(drive->Pivot_Turn_Flag);
    EXPECT_FLOAT_EQ(drive->Speed_Rate, drive->Pivot_Turn_Rate);
    EXPECT_GT(r.degrees, 0.0f) << "turns right";
    EXPECT_GE(r.fullTurnAfter, 0.0f) << "a full turn in under 12 s";
    EXPECT_LT(r.drift, 1.0f) << "on the spot";
    expectGearHeld("pivot turn");
}

TEST_F(Medium_Tank, ClimbsTheRampAtFullDemandAndHoldsOnItWithTheParkingBrake) {
    load([&] { root->transform().setPosition({0, 0, 58}); }); // 12 m before the foot of the ramp
    run(1.0f);
    gauge.resetExtremes();
    demand(0, 1);
    const float startHeight = position().y;
    float climbSpeed = 0;
    run(5.0f, [&] {
        if (position().z > 78.0f && position().z < 95.0f) climbSpeed = std::max(climbSpeed, forwardSpeed());
    });
    const float pitch = std::asin(Engine::clamp(forward().y, -1, 1)) * Engine::kRad2Deg;
    std::printf("ramp: up %.2f m, %.2f m/s along the slope, pitch %.1f degrees\n", position().y - startHeight,
                climbSpeed, pitch);
    ASSERT_GT(position().y - startHeight, 3.0f) << "it climbs";
    EXPECT_GT(climbSpeed, 0.85f * kMaxSpeed);
    EXPECT_NEAR(pitch, 15.0f, 1.5f) << "it is on the slope";
    expectGearHeld("climbing");

    demand(0, 0);
    float parkedAfter = -1, t = 0;
    run(3.0f, [&] {
        t += kStep;
        if (parkedAfter < 0 && drive->Parking_Brake) parkedAfter = t;
    });
    ASSERT_TRUE(drive->Parking_Brake);
    const Engine::Vec3 parked = position();
    run(10.0f);
    const float creep = Engine::length(position() - parked);
    std::printf("ramp: parked after %.2f s, crept %.2f mm in 10 s\n", parkedAfter, creep * 1000);
    EXPECT_LT(creep, 0.05f);
    EXPECT_TRUE(drive->Parking_Brake);
    expectGearHeld("parked on the ramp");
}

struct Side_Wheels {
    std::vector<Drive_Wheel_CS*> left, right;
};
Side_Wheels driveWheels(Engine::Node& hull) {
    Side_Wheels s;
    for (Drive_Wheel_CS* w : hull.findAllInChildren<Drive_Wheel_CS>(true))
        (w->Is_Left ? s.left : s.right).push_back(w);
    return s;
}

TEST_F(Medium_Tank, LostLeftTrackLocksAndShrinksTheLeftDriveWheelsOnlyAndTheRepairRestoresThem) {
    load();
    run(1.0f);
    const Side_Wheels wheels = driveWheels(*hull);
    ASSERT_EQ(wheels.left.size(), 11u) << "6 road wheels, sprocket, idler and 3 support wheels a side";
    ASSERT_EQ(wheels.right.size(), 11u);
    auto radius = [](Drive_Wheel_CS* w) { return w->node().get<Engine::SphereShape>()->radius(); };
    std::vector<float> before;
    for (Drive_Wheel_CS* w : wheels.left)
        before.push_back(radius(w));

    hull->broadcast(Tank_Messages::Track_Destroyed_Linkage, true);
    demand(0, 1);
    run(1.0f);
    for (std::size_t i = 0; i < wheels.left.size(); ++i) {
        Drive_Wheel_CS* w = wheels.left[i];
        SCOPED_TRACE(w->node().name());
        EXPECT_FALSE(w->enabled());
        EXPECT_TRUE(std::isinf(w->This_Rigidbody->angularDrag()));
        const float rim = w->node().get<Engine::MeshHolder>()->mesh->bounds().extents.x;
        EXPECT_FLOAT_EQ(radius(w), rim);
        EXPECT_LT(radius(w), before[i]);
    }
    for (Drive_Wheel_CS* w : wheels.right) {
        SCOPED_TRACE(w->node().name());
        EXPECT_TRUE(w->enabled());
        EXPECT_FALSE(std::isinf(w->This_Rigidbody->angularDrag()));
        EXPECT_GT(std::abs(w->This_Rigidbody->angularVelocity().x) +
                      std::abs(w->This_Rigidbody->angularVelocity().z),
                  1.0f)
            << "the right side keeps driving";
    }

    hull->broadcast(Tank_Messages::Track_Repaired_Linkage, true);
    run(0.5f);
    for (std::size_t i = 0; i < wheels.left.size(); ++i) {
        Drive_Wheel_CS* w = wheels.left[i];
        SCOPED_TRACE(w->node().name());
        EXPECT_TRUE(w->enabled());
        EXPECT_FLOAT_EQ(radius(w), before[i]);
        EXPECT_FALSE(std::isinf(w->This_Rigidbody->angularDrag()));
    }
    demand(0, 1);
    run(3.0f);
    EXPECT_GT(forwardSpeed(), 0.9f * kMaxSpeed) << "both sides drive again";
}

} // namespace
