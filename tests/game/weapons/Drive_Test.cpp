// The turret and cannon drives: automatic turning the short way round and the long way when limited,
// stopping at a limit, returning to rest after a lock-off on every turret of a tank, the manual ramp and
// the gun sight's direct rate, the 45-degree answer out of range, and the firing solution that puts a shell
// within a metre of a target 300 m away, also from a tilted hull.

#include "Weapons_World.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

Engine::Vec3 Heading(float yawDegrees) {
    const float r = yawDegrees * Engine::kDeg2Rad;
    return {std::sin(r), 0, std::cos(r)};
}

// The turret's world heading in degrees, positive to the right of the hull's forward.
float World_Yaw(const Engine::Node& turretBase) {
    const Engine::Vec3 f = turretBase.transform().forward();
    return std::atan2(f.x, f.z) * Engine::kRad2Deg;
}

using Drives = Weapons_World;

TEST_F(Drives, TurretTakesTheShortWayRoundUnlessItsLimitsForbidIt) {
    for (const bool limited : {false, true}) {
        SCOPED_TRACE(limited ? "limited to +-170" : "unlimited");
        rt.newScene("Drives");
        scene = rt.scene();
        scene->createNode("Game_Controller").add<Game_Controller_CS>();
        Tank tank = addTank("Tank", {.ai = true});
        tank.turret.traverse->limitAngle = limited;
        const Engine::Vec3 pivot{0, 1, 0};
        Engine::Node& target = addPoint("Target", pivot + Heading(170) * 100);
        frames(1);
        tank.aiming->AI_Lock_On(&target);
        frames(240);
        ASSERT_NEAR(tank.turret.traverse->Angle(), 170, 0.05f);

        // The target moves to -170: 20 degrees to the right, or 340 to the left through the front.
        target.transform().setPosition(pivot + Heading(-170) * 100);
        float least = 1e9f, most = -1e9f;
        for (int i = 0; i < 60 * 7; ++i) {
            frames(1);
            least = std::min(least, tank.turret.traverse->Angle());
            most = std::max(most, tank.turret.traverse->Angle());
        }
        EXPECT_NEAR(World_Yaw(*tank.turret.turretBase), -170, 0.1f);
        EXPECT_TRUE(tank.turret.traverse->Is_Ready);
        if (limited) {
            EXPECT_NEAR(tank.turret.traverse->Angle(), -170, 0.1f);
            EXPECT_LE(most, 170.01f) << "never past the right limit";
        } else {
            EXPECT_NEAR(tank.turret.traverse->Angle(), 190, 0.1f);
            EXPECT_GE(least, 169.99f) << "never turned left";
        }
    }
}

// A rear turret: set up facing backwards (yaw 180) with +-170 either side of that. A target at yaw 185 lies
// 5 degrees to its right, and it turns there, not the long way to a limit.
TEST_F(Drives, RearFacingLimitedTurretTurnsTheShortWayInsideItsTraverse) {
    Tank tank = addTank("Tank", {.ai = true});
    Turret_Horizontal_CS& traverse = *tank.turret.traverse;
    traverse.limitAngle = true;
    tank.turret.turretBase->transform().setLocalEulerAngles({0, 180, 0});
    Engine::Node& target = addPoint("Target", Engine::Vec3{0, 1, 0} + Heading(185) * 100);
    frames(1);
    tank.aiming->AI_Lock_On(&target);
    float least = 1e9f, most = -1e9f;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        least = std::min(least, traverse.Angle());
        most = std::max(most, traverse.Angle());
    }
    EXPECT_NEAR(traverse.Angle(), 185, 0.05f);
    EXPECT_GE(least, 179.99f);
    EXPECT_LE(most, 185.5f);
    EXPECT_TRUE(traverse.Is_Ready);
}

// A traverse limited to 30 degrees right with the target at 90: automatic turning stops at the limit with
// its rate at 0; manual turning rests there with the demand's rate, and never touches Is_Ready.
TEST_F(Drives, TurretStopsAtItsLimit) {
    for (const bool ai : {true, false}) {
        SCOPED_TRACE(ai ? "automatic" : "manual");
        rt.newScene("Drives");
        scene = rt.scene();
        scene->createNode("Game_Controller").add<Game_Controller_CS>();
        Tank tank = addTank("Tank", {.ai = ai});
        Turret_Horizontal_CS& traverse = *tank.turret.traverse;
        traverse.limitAngle = true;
        traverse.maxRight = 30;
        Engine::Node& target = addPoint("Target", Engine::Vec3{0, 1, 0} + Heading(90) * 50);
        if (ai) {
            frames(1);
            tank.aiming->AI_Lock_On(&target);
        } else {
            tank.hull->broadcast(Tank_Messages::Selected, true);
            tank.aimInput->turret = 1;
        }
        frames(180);
        EXPECT_FLOAT_EQ(traverse.Angle(), 30);
        EXPECT_NEAR(World_Yaw(*tank.turret.turretBase), 30, 1e-3f);
        EXPECT_FLOAT_EQ(traverse.Turn_Rate, ai ? 0.0f : 1.0f);
        EXPECT_FALSE(traverse.Is_Ready);
        EXPECT_TRUE(ai || tank.aimInput->polls > 0);
    }
}

// Both turrets of a two-turret tank and both their cannons follow one lock-on; a target that vanishes sends
// them back to rest; and after the lock-off all four stop turning by themselves.
TEST_F(Drives, LockOnDrivesEveryTurretAndLockOffReturnsThemToRest) {
    Tank tank = addTank("Tank", {.ai = false});
    Turret rear = addTurret(*tank.hull, "Rear_Turret");
    rear.turretBase->transform().parent()->setLocalPosition({0, 0.5f, -2});
    tank.hull->broadcast(Tank_Messages::Get_AI_CS);
    Engine::Node& target =
        addPoint("Target", Engine::Vec3{0, 1, 0} + Heading(60) * 80 + Engine::Vec3{0, 6, 0});
    frames(1);
    tank.aiming->AI_Lock_On(&target);
    frames(180);
    for (const Turret* t : {&tank.turret, &rear}) {
        const Engine::Vec3 toTarget = target.transform().position() - t->cannonBase->transform().position();
        EXPECT_NEAR(World_Yaw(*t->turretBase), std::atan2(toTarget.x, toTarget.z) * Engine::kRad2Deg, 0.1f);
        EXPECT_TRUE(t->traverse->Is_Ready);
        EXPECT_TRUE(t->elevation->Is_Ready);
        EXPECT_LT(t->elevation->Angle(), -1) << "the muzzle is raised";
    }

    // The target vanishes before the brain notices: the drives go back to rest meanwhile.
    scene->destroyNow(target);
    frames(300);
    for (const Turret* t : {&tank.turret, &rear})
        EXPECT_LT(std::fabs(Engine::deltaAngle(0, t->traverse->Angle())), 0.01f);

    tank.aiming->AI_Lock_Off();
    EXPECT_FALSE(tank.aiming->Target_Transform);
    frames(60);
    for (const Turret* t : {&tank.turret, &rear}) {
        EXPECT_LT(std::fabs(Engine::deltaAngle(0, t->traverse->Angle())), 0.01f);
        EXPECT_LT(std::fabs(Engine::deltaAngle(0, t->elevation->Angle())), 0.01f);
        EXPECT_FALSE(t->traverse->Is_Turning());
        EXPECT_FALSE(t->elevation->Is_Turning());
    }
}

// A fast drag (demand 2 on the turret, -1 on the cannon) in the gun sight turns at that rate in the very
// step; in the normal views the rate ramps up over accelerationTime (0.1 s).
TEST_F(Drives, GunSightTurnsAtTheDemandAtOnceOtherwiseTheRateRamps) {
    Engine::Node& gun = scene->createNode("Gun_Camera");
    Gun_Camera_CS& gunCamera = *gun.add<Gun_Camera_CS>();
    gunCamera.Gun_Camera = gun.add<Engine::Camera>();
    Tank tank = addTank("Tank");
    tank.hull->broadcast(Tank_Messages::Selected, true);
    frames(1);
    for (const bool sight : {true, false}) {
        SCOPED_TRACE(sight ? "gun sight" : "normal view");
        gunCamera.Gun_Camera->setEnabled(sight);
        tank.turret.traverse->Turn_Rate = 0;
        tank.turret.elevation->Turn_Rate = 0;
        tank.aiming->Turret_Turn_Rate = tank.aimInput->turret = 2;
        tank.aiming->Cannon_Turn_Rate = tank.aimInput->cannon = -1;
        const float yaw = tank.turret.traverse->Angle();
        const float pitch = tank.turret.elevation->Angle();
        frames(1);
        const float rampedRate = kStep / 0.1f;
        EXPECT_NEAR(tank.turret.traverse->Angle() - yaw, 60 * (sight ? 2 : rampedRate) * kStep, 1e-4f);
        EXPECT_NEAR(tank.turret.elevation->Angle() - pitch, -20 * (sight ? 1 : rampedRate) * kStep, 1e-4f);
        tank.aimInput->turret = tank.aimInput->cannon = 0;
        frames(30);
    }
}

// Beyond the muzzle speed's reach, and straight above or below the cannon, the elevation is exactly 45.
TEST_F(Drives, ElevationIsFortyFiveDegreesOutOfRange) {
    Tank tank = addTank("Tank");
    frames(1);
    const Cannon_Vertical_CS& cannon = *tank.turret.elevation;
    ASSERT_FLOAT_EQ(cannon.Bullet_Velocity(), 500);
    const Engine::Vec3 here = tank.turret.cannonBase->transform().position();
    const Engine::Vec3 cases[] = {{0, 0, 20000}, {0, 50, 13000}, {0, 30, 0}, {0, -30, 0}};
    for (const Engine::Vec3& offset : cases)
        EXPECT_EQ(cannon.Auto_Elevation_Angle(here + offset, -20), 45) << offset.y << ", " << offset.z;
    // In reach (12.5 km on the flat at 500 m/s), the low arc is far below 45.
    EXPECT_LT(cannon.Auto_Elevation_Angle(here + Engine::Vec3{0, 0, 12000}, -20), 40);
}

// An AI tank locks on to the middle of a plate 300 m away, waits for its drives to settle and fires: the
// shell strikes within a metre of the aim point, for several muzzle speeds, headings and hull tilts.
TEST_F(Drives, FiringSolutionHitsWithinAMetreAt300Metres) {
    struct Case {
        const char* what;
        float muzzleSpeed;
        float yaw;
        float hullPitch; // positive: nose down
        bool upper;
    };
    const Case cases[] = {
        {"500 m/s straight ahead", 500, 0, 0, false},
        {"500 m/s at 30 degrees right", 500, 30, 0, false},
        {"250 m/s at 45 degrees left", 250, -45, 0, false},
        {"hull nose up 5 degrees", 500, 0, -5, false},
        {"hull nose down 5 degrees", 400, 0, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.newScene("Range");
        scene = rt.scene();
        scene->createNode("Game_Controller").add<Game_Controller_CS>();
        addGround();
        Tank tank = addTank("Tank", {.pitchDegrees = c.hullPitch, .ai = true});
        tank.turret.generator->Initial_Velocity = c.muzzleSpeed;
        tank.turret.elevation->maxDepression = 10;
        tank.turret.elevation->upperCourse = c.upper;
        const Engine::Vec3 aim = Engine::Vec3{0, 1.5f, 0} + Heading(c.yaw) * 300;
        Damage_Probe_CS& plate = addPlate("Plate", aim + Heading(c.yaw) * 0.01f, {6, 6, 0.02f},
                                          Engine::Quat::fromEuler(0, c.yaw, 0));
        Engine::Node& target = addPoint("Target", aim);
        frames(1);
        tank.aiming->AI_Lock_On(&target);
        frames(180);
        ASSERT_TRUE(tank.turret.traverse->Is_Ready && tank.turret.elevation->Is_Ready);
        tank.turret.trigger->Fire();
        for (int i = 0; i < 180 && plate.hits.empty(); ++i)
            frames(1);
        ASSERT_EQ(plate.hits.size(), 1u);
        const std::vector<Bullet_Control_CS*> spent = shells();
        ASSERT_EQ(spent.size(), 1u);
        EXPECT_LT(Engine::distance(spent.front()->node().transform().position(), aim), 1.0f);
    }
}

} // namespace
