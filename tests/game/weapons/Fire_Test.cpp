// Firing: when the fire strategy is asked, the reload on the frame clock, twin barrels in turn, the recoil
// impulse on the hull along the aim, the shell made at rest and launched one step later along its own nose,
// the shell kinds, a missing shell template, and the barrel's recoil curve.

#include "Weapons_World.h"

#include <cmath>
#include <set>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Fire = Weapons_World;

// The strategy is asked every frame while the game runs, the cannon is loaded and the tank is selected or
// AI-driven.
TEST_F(Fire, StrategyIsAskedOnlyWhileLoadedAndSelectedOrAI) {
    struct Case {
        const char* what;
        bool selected, ai, paused;
        bool asked;
    };
    const Case cases[] = {
        {"selected player tank", true, false, false, true},
        {"player tank not selected", false, false, false, false},
        {"AI tank not selected", false, true, false, true},
        {"selected, game paused", true, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.newScene("Fire");
        scene = rt.scene();
        controller = scene->createNode("Game_Controller").add<Game_Controller_CS>();
        Tank tank = addTank("Tank", {.ai = c.ai});
        tank.hull->broadcast(Tank_Messages::Selected, c.selected);
        tank.turret.fireInput->pull = true;
        controller->Pause(c.paused);
        frames(10);
        EXPECT_TRUE(tank.turret.fireInput->prepared);
        EXPECT_EQ(tank.turret.fireInput->polls, c.asked ? 1 : 0) << "one shot, then reloading";
        EXPECT_EQ(tank.turret.trigger->Is_Loaded, !c.asked);
        controller->Pause(false);
    }
}

// With Reload_Time 2 the strategy is not asked for 2 s after a shot while Loading_Count climbs from 0 to 2;
// then the cannon is loaded again, with the firing direction flipped.
TEST_F(Fire, ReloadTakesReloadTimeOnTheFrameClock) {
    Tank tank = addTank("Tank");
    tank.hull->broadcast(Tank_Messages::Selected, true);
    Cannon_Fire_CS& trigger = *tank.turret.trigger;
    tank.turret.fireInput->pull = true;
    frames(1);
    tank.turret.fireInput->pull = false;
    ASSERT_FALSE(trigger.Is_Loaded);
    EXPECT_FLOAT_EQ(trigger.Loading_Count, kStep) << "the firing frame counts";
    EXPECT_EQ(trigger.Direction(), 1);

    int silent = 0;
    while (tank.turret.fireInput->polls == 1 && silent < 300) {
        frames(1);
        ++silent;
        if (silent == 59) {
            EXPECT_NEAR(trigger.Loading_Count, 1.0f, 1e-4f);
        }
    }
    EXPECT_GE(silent, 120);
    EXPECT_LE(silent, 122);
    EXPECT_TRUE(trigger.Is_Loaded);
    EXPECT_FLOAT_EQ(trigger.Loading_Count, 2);
    EXPECT_EQ(trigger.Direction(), 2);

    // Two shots in one frame start the reload again instead of running two of them at double speed.
    trigger.Fire();
    trigger.Fire();
    frames(100);
    EXPECT_FALSE(trigger.Is_Loaded);
    frames(30);
    EXPECT_TRUE(trigger.Is_Loaded);
    EXPECT_EQ(trigger.Direction(), 1);
}

// Two barrels with generators and brakes of Barrel_Type 1 and 2, and a generator of type 0 on the cannon
// base: the shots go barrel 1, barrel 2, barrel 1, each with the type-0 generator, and only the firing
// barrel recoils.
TEST_F(Fire, TwinBarrelsFireInTurn) {
    Tank tank = addTank("Tank");
    Turret& t = tank.turret;
    t.trigger->Reload_Time = 0.2f;
    t.brake->Barrel_Type = t.generator->Barrel_Type = 1;
    t.barrel->transform().setLocalPosition({-0.3f, 0, 0});
    Engine::Node& barrel2 = scene->createNode("Barrel_Base", t.cannonBase);
    barrel2.transform().setLocalPosition({0.3f, 0, 0});
    Recoil_Brake_CS& brake2 = *barrel2.add<Recoil_Brake_CS>();
    Engine::Node& muzzle2 = scene->createNode("Muzzle", &barrel2);
    muzzle2.transform().setLocalPosition({0, 0, 3});
    Bullet_Generator_CS& generator2 = *muzzle2.add<Bullet_Generator_CS>();
    generator2.AP_Bullet_Prefab = apShell;
    brake2.Barrel_Type = generator2.Barrel_Type = 2;
    Engine::Node& coaxial = scene->createNode("Coaxial", t.cannonBase);
    coaxial.transform().setLocalPosition({0, 0.4f, 1});
    coaxial.add<Bullet_Generator_CS>()->AP_Bullet_Prefab = apShell;
    for (Recoil_Brake_CS* brake : {t.brake, &brake2})
        brake->Total_Time = 0.1f;
    frames(1);

    std::set<const Engine::Node*> seen;
    const Engine::Node* muzzles[] = {t.muzzle, &muzzle2, &coaxial};
    for (const int barrel : {1, 2, 1}) {
        SCOPED_TRACE(barrel);
        ASSERT_TRUE(t.trigger->Is_Loaded);
        t.trigger->Fire();
        int fromMuzzle[3] = {0, 0, 0};
        for (const Bullet_Control_CS* shell : shells()) {
            if (!seen.insert(&shell->node()).second) continue;
            for (int m = 0; m < 3; ++m) {
                const Engine::Transform& muzzle = muzzles[m]->transform();
                const Engine::Vec3 spawn = muzzle.position() + muzzle.forward() * 0.5f;
                if (Engine::distance(shell->node().transform().position(), spawn) < 1e-3f) ++fromMuzzle[m];
            }
        }
        EXPECT_EQ(fromMuzzle[0], barrel == 1 ? 1 : 0);
        EXPECT_EQ(fromMuzzle[1], barrel == 2 ? 1 : 0);
        EXPECT_EQ(fromMuzzle[2], 1);
        EXPECT_EQ(t.brake->Is_Ready(), barrel != 1);
        EXPECT_EQ(brake2.Is_Ready(), barrel != 2);
        frames(20);
    }
}

// The recoil pushes the free-floating hull back along the cannon's aim (Recoil_Force / mass = 2.5 m/s),
// so a shot fired to the side pushes the hull sideways.
TEST_F(Fire, RecoilPushesTheHullBackAlongTheAim) {
    for (const float yaw : {0.0f, 90.0f, -45.0f}) {
        SCOPED_TRACE(yaw);
        rt.newScene("Fire");
        scene = rt.scene();
        scene->createNode("Game_Controller").add<Game_Controller_CS>();
        Tank tank = addTank("Tank", {.position = {0, 5, 0}, .kinematic = false, .gravity = false});
        tank.turret.turretBase->transform().setLocalEulerAngles({0, yaw, 0});
        frames(1);
        const Engine::Vec3 aim = tank.turret.cannonBase->transform().forward();
        tank.turret.trigger->Fire();
        frames(1);
        const Engine::Vec3 v = tank.body->velocity();
        EXPECT_NEAR(Engine::length(v), 2.5f, 0.01f);
        EXPECT_LT(Engine::angleBetween(v, -aim), 0.5f);
    }
}

// A shell is made at rest at Offset ahead of the muzzle with the generator's values, and gets its speed one
// physics step later along its own nose at that moment; it goes after its life time.
TEST_F(Fire, ShellIsLaunchedOneStepLateAlongItsOwnNose) {
    Tank tank = addTank("Tank");
    Bullet_Generator_CS& generator = *tank.turret.generator;
    generator.Attack_Point = 321;
    generator.Initial_Velocity = 600;
    generator.Life_Time = 1;
    generator.Attack_Multiplier = 1.5f;
    generator.Debug_Flag = true;
    tank.turret.turretBase->transform().setLocalEulerAngles({0, 30, 0});
    frames(1);
    tank.turret.trigger->Fire();
    ASSERT_EQ(shells().size(), 1u);
    Bullet_Control_CS& shell = *shells().front();
    Engine::Node& node = shell.node();
    const Engine::Transform& muzzle = tank.turret.muzzle->transform();
    EXPECT_TRUE(
        Engine::approxEqual(node.transform().position(), muzzle.position() + muzzle.forward() * 0.5f));
    EXPECT_TRUE(node.hasTag(Engine::Tags::Finish));
    EXPECT_EQ(node.layer(), Layer_Settings_CS::Bullet_Layer);
    EXPECT_EQ(shell.Type, 0);
    EXPECT_FLOAT_EQ(shell.Attack_Point, 321);
    EXPECT_FLOAT_EQ(shell.Initial_Velocity, 600);
    EXPECT_FLOAT_EQ(shell.Life_Time, 1);
    EXPECT_FLOAT_EQ(shell.Attack_Multiplier, 1.5f);
    EXPECT_TRUE(shell.Debug_Flag);
    Engine::Body& body = *node.get<Engine::Body>();
    EXPECT_EQ(body.velocity(), Engine::Vec3{});

    // A frame too short for a physics step: the shell at rest keeps its nose.
    rt.frame(kStep / 4);
    EXPECT_TRUE(Engine::approxEqual(node.transform().forward(), muzzle.forward(), 1e-5f));
    EXPECT_EQ(body.velocity(), Engine::Vec3{});

    // Turned by hand before its first step: it leaves along its new nose, to the right.
    node.transform().setRotation(Engine::Quat::fromEuler(0, 90, 0));
    const Engine::Vec3 start = node.transform().position();
    frames(1);
    EXPECT_TRUE(Engine::approxEqual(body.velocity(), {600, 0, 0}, 1e-2f));
    EXPECT_NEAR(node.transform().position().x, start.x, 1e-4f) << "it stood still in the step";
    frames(1);
    EXPECT_NEAR(node.transform().position().x - start.x, 600 * kStep, 0.01f);

    Engine::Handle<Engine::Node> flying = &node;
    frames(56);
    EXPECT_TRUE(flying);
    frames(4);
    EXPECT_FALSE(flying) << "gone one second after its set-up";
}

// Switch_Bullet_Type loads HE (its template and muzzle speed) and then AP again; with the HE template
// missing, the shot makes no shell and logs the error, and the cannon still reloads.
TEST_F(Fire, ShellKindsAndAMissingTemplate) {
    Tank tank = addTank("Tank");
    Bullet_Generator_CS& generator = *tank.turret.generator;
    generator.Initial_Velocity_HE = 300;
    generator.Attack_Point_HE = 700;
    frames(1);
    ASSERT_EQ(generator.Current_Bullet_Type(), 0);
    EXPECT_FLOAT_EQ(generator.Current_Bullet_Velocity, 500);
    generator.Switch_Bullet_Type();
    EXPECT_EQ(generator.Current_Bullet_Type(), 1);
    EXPECT_FLOAT_EQ(generator.Current_Bullet_Velocity, 300);
    tank.turret.trigger->Fire();
    ASSERT_EQ(shells().size(), 1u);
    EXPECT_EQ(shells().front()->Type, 1);
    EXPECT_FLOAT_EQ(shells().front()->Attack_Point, 700);
    EXPECT_FLOAT_EQ(shells().front()->Initial_Velocity, 300);
    frames(1);
    EXPECT_NEAR(Engine::length(shells().front()->node().get<Engine::Body>()->velocity()), 300, 0.1f);
    generator.Switch_Bullet_Type();
    EXPECT_EQ(generator.Current_Bullet_Type(), 0);
    EXPECT_FLOAT_EQ(generator.Current_Bullet_Velocity, 500);

    frames(150);
    generator.Switch_Bullet_Type();
    generator.HE_Bullet_Prefab = nullptr;
    const std::size_t before = shells().size();
    ASSERT_TRUE(tank.turret.trigger->Is_Loaded);
    tank.turret.trigger->Fire();
    EXPECT_TRUE(
        logged(Engine::LogLevel::Error, "'HE_Bullet_Prefab' is not assigned in the 'Bullet_Generator'."));
    EXPECT_EQ(shells().size(), before);
    EXPECT_FALSE(tank.turret.trigger->Is_Loaded);
}

// The barrel's travel over one cycle. A curve of two keys or fewer is replaced by the default one (full
// travel at a fifth of the cycle) with a warning; a curve of three keys is used as it is; without recoil
// length the curve is not checked. After Total_Time the barrel is back where it was.
TEST_F(Fire, RecoilBrakeFollowsItsCurve) {
    struct Case {
        const char* what;
        std::vector<Engine::Keyframe> keys;
        float length;
        bool warned;
        float travelAtFifth; // metres back at t = 0.2 s
    };
    const Case cases[] = {
        {"no curve: the default", {}, 0.4f, true, 0.4f},
        {"two keys: the default", {{0, 0, 0, 0}, {1, 1, 0, 0}}, 0.4f, true, 0.4f},
        {"three keys: as given", {{0, 0, 1, 1}, {0.5f, 0.5f, 1, -1}, {1, 0, -1, -1}}, 0.4f, false, 0.08f},
        {"no recoil length", {}, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.newScene("Recoil");
        scene = rt.scene();
        rt.log().clearLines();
        scene->createNode("Game_Controller").add<Game_Controller_CS>();
        Tank tank = addTank("Tank");
        Recoil_Brake_CS& brake = *tank.turret.brake;
        brake.Motion_Curve = Engine::Curve(c.keys);
        brake.Recoil_Length = c.length;
        const float rest = tank.turret.barrel->transform().localPosition().z;
        frames(1);
        EXPECT_EQ(
            logged(Engine::LogLevel::Warning, "'Motion Curve' is not set correctly in 'Recoil_Brake_CS'."),
            c.warned);
        tank.turret.trigger->Fire();
        frames(12); // the shot showed t = 0; each frame since shows one frame later: now 0.2 s
        EXPECT_NEAR(rest - tank.turret.barrel->transform().localPosition().z, c.travelAtFifth, 0.01f);
        EXPECT_FALSE(brake.Is_Ready());
        frames(50);
        EXPECT_TRUE(brake.Is_Ready());
        EXPECT_FLOAT_EQ(tank.turret.barrel->transform().localPosition().z, rest);
    }
}

} // namespace
