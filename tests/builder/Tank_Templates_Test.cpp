// The three shipped tanks drive well on the test ground: each is assembled without a complaint, settles on
// its springs, reaches its governed speed, stops and parks when let go, turns both ways, and climbs the ramp,
// with its running gear holding together all the while.

#include "Track_Fixture.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Shipped_Tank = Track_World;

const char* const kTanks[] = {"Light_Tank", "Medium_Tank", "Heavy_Tank"};

TEST_F(Shipped_Tank, ReachesItsGovernedSpeedStopsAndParks) {
    for (const char* name : kTanks) {
        SCOPED_TRACE(name);
        loadTank(name);
        EXPECT_EQ(rt.log().errorCount(), 0);
        EXPECT_EQ(rt.log().warningCount(), 0);
        run(1.5f);
        const float settled = position().y;
        run(0.5f);
        EXPECT_NEAR(position().y, settled, 0.002f) << "at rest on its springs";
        gauge.resetExtremes();
        demand(0, 1);
        float reached = -1, t = 0;
        run(6.0f, [&] {
            t += kStep;
            if (reached < 0 && forwardSpeed() >= 0.9f * drive->Max_Speed) reached = t;
        });
        const float top = forwardSpeed();
        demand(0, 0);
        const Engine::Vec3 released = position();
        float stoppedAfter = -1;
        t = 0;
        run(5.0f, [&] {
            t += kStep;
            if (stoppedAfter < 0 && Engine::length(velocity()) < 0.05f) stoppedAfter = t;
        });
        const float stopping = Engine::length(position() - released);
        std::printf("%s: 90%% of %.1f m/s after %.2f s, %.2f m/s after 6 s; stopped in %.2f m after %.2f s\n",
                    name, drive->Max_Speed, reached, top, stopping, stoppedAfter);
        EXPECT_GE(reached, 0) << "never reached 90 % of its governed speed";
        EXPECT_LE(top, 1.1f * drive->Max_Speed);
        EXPECT_GE(stoppedAfter, 0) << "never stopped";
        EXPECT_LT(stopping, drive->Max_Speed * 0.75f);
        EXPECT_TRUE(drive->Parking_Brake);
        expectGearHeld(name);
    }
}

TEST_F(Shipped_Tank, TurnsBothWaysAndClimbsTheRamp) {
    for (const char* name : kTanks) {
        SCOPED_TRACE(name);
        for (float turn : {1.0f, -1.0f}) {
            loadTank(name);
            run(1.0f);
            gauge.resetExtremes();
            demand(turn, 1);
            float turned = 0, previous = heading();
            run(4.0f, [&] {
                turned += Engine::deltaAngle(previous, heading());
                previous = heading();
            });
            std::printf("%s: turned %.0f degrees in 4 s\n", name, turned);
            EXPECT_GT(turned * turn, 90.0f) << "turns the way the stick says";
            expectGearHeld(name);
        }
        // Up the 15-degree ramp at full demand, then let go on the slope: the parking brake holds the tank
        // there.
        loadTank(name, [&] { root->transform().setPosition({0, 0, 58}); }); // 12 m before its foot
        run(1.0f);
        gauge.resetExtremes();
        demand(0, 1);
        const float foot = position().y;
        float climbSpeed = 0;
        for (int frame = 0; frame < 600 && position().z < 100.0f; ++frame) { // up to 8 m before the crest
            run(kStep);
            if (position().z > 80.0f) climbSpeed = std::max(climbSpeed, forwardSpeed());
        }
        const float climbed = position().y - foot;
        demand(0, 0);
        run(3.0f);
        const Engine::Vec3 parked = position();
        run(5.0f);
        const float creep = Engine::length(position() - parked);
        std::printf("%s: up the ramp %.2f m, at up to %.2f m/s; parked, crept %.2f mm in 5 s\n", name,
                    climbed, climbSpeed, creep * 1000);
        EXPECT_GT(climbed, 3.0f) << "it climbs";
        EXPECT_GT(climbSpeed, 0.6f * drive->Max_Speed);
        EXPECT_TRUE(drive->Parking_Brake);
        EXPECT_LT(creep, 0.05f);
        expectGearHeld(name);
    }
}

} // namespace
