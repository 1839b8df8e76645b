// Shells in flight and their hits: no shell passes a 2 cm plate at any muzzle speed up to 1500 m/s,
// armour-piercing damage by speed and impact angle with its log line and effects, high-explosive damage and
// push by distance with walls shielding, and a spent shell that does nothing more.

#include "Weapons_World.h"
#include "engine/render/Drawable.h"

#include <cmath>
#include <cstdio>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Shells = Weapons_World;

// Lanes 10 m apart: a shell at each muzzle speed, with the plate's distance shifted by a third and two
// thirds of the shell's travel in one step, so the plate lies anywhere between two steps' positions.
TEST_F(Shells, NoShellPassesATwoCentimetrePlate) {
    struct Lane {
        Bullet_Control_CS* shell;
        Damage_Probe_CS* plate;
        float speed;
    };
    std::vector<Lane> lanes;
    for (const float speed : {100.0f, 500.0f, 1000.0f, 1500.0f}) {
        for (const float shift : {0.0f, 1.0f / 3, 2.0f / 3}) {
            const float x = 10.0f * static_cast<float>(lanes.size());
            const float z = 20 + shift * speed * kStep;
            Damage_Probe_CS& plate = addPlate("Plate", {x, 2, z}, {4, 4, 0.02f});
            Bullet_Control_CS& shell = launch(apShell, {x, 2, 0}, Engine::Vec3::forward(), speed, speed);
            lanes.push_back({&shell, &plate, speed});
        }
    }
    frames(40);
    for (const Lane& lane : lanes) {
        SCOPED_TRACE(lane.speed);
        const float face = lane.plate->node().transform().position().z - 0.01f;
        EXPECT_EQ(lane.plate->hits.size(), 1u);
        EXPECT_FALSE(lane.shell->Is_Living());
        EXPECT_LT(lane.shell->node().transform().position().z, face);
    }
}

// Attack 400: square on at the muzzle speed all of it times the multiplier, at half speed a quarter, at an
// impact angle of 45 degrees sqrt(0.5) of it, and skimming along a surface almost nothing.
TEST_F(Shells, ArmourPiercingDamageFollowsSpeedAndImpactAngle) {
    struct Case {
        const char* what;
        float speed;
        float plateYaw; // the plate turned about the vertical
        bool skim;      // along a floor plate instead, just above it
        float multiplier;
        float low, high; // expected damage
    };
    const Case cases[] = {
        {"square on at the muzzle speed", 500, 0, false, 1.5f, 597, 600.5f},
        {"square on at half the muzzle speed", 250, 0, false, 1, 99.5f, 100.5f},
        {"45 degrees", 500, 45, false, 1, 282.8f - 1.5f, 282.8f + 1.5f},
        {"grazing", 500, 0, true, 1, 0.01f, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.newScene("Range");
        scene = rt.scene();
        scene->createNode("Game_Controller").add<Game_Controller_CS>();
        Damage_Probe_CS& plate =
            c.skim ? addPlate("Floor", {0, 0, 20}, {4, 0.02f, 40})
                   : addPlate("Plate", {0, 2, 10}, {4, 4, 0.02f}, Engine::Quat::fromEuler(0, c.plateYaw, 0));
        const Engine::Vec3 start =
            c.skim ? Engine::Vec3{0, 0.01f + 0.04f + 0.005f, 0.5f} : Engine::Vec3{0, 2, 0};
        Bullet_Control_CS& shell = launch(apShell, start, Engine::Vec3::forward(), c.speed, 500);
        shell.Attack_Multiplier = c.multiplier;
        frames(30);
        ASSERT_EQ(plate.hits.size(), 1u);
        EXPECT_EQ(plate.hits[0].bulletType, 0);
        EXPECT_GE(plate.hits[0].damage, c.low);
        EXPECT_LE(plate.hits[0].damage, c.high);
    }
}

// What an armour-piercing hit leaves: a part it did not destroy gets the ricochet effect as its child and the
// shell flies on, inert; a part it destroyed takes the shell with it at once; something without a damage
// component gets the impact effect, on its own, and the shell stays. The debug line of a square hit.
TEST_F(Shells, ArmourPiercingHitOutcomes) {
    struct Case {
        const char* what;
        bool damageable, destroys;
        const char* effect; // placed, or nullptr
        bool effectOnPlate, shellStays;
    };
    const Case cases[] = {
        {"part survives", true, false, "Ricochet", true, true},
        {"part destroyed", true, true, nullptr, false, false},
        {"no damage component", false, false, "Impact", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.newScene("Range");
        scene = rt.scene();
        rt.log().clearLines();
        scene->createNode("Game_Controller").add<Game_Controller_CS>()->gravity = 0;
        Damage_Probe_CS& probe = addPlate("Plate", {0, 2, 10}, {4, 4, 0.02f});
        probe.destroys = c.destroys;
        if (!c.damageable) scene->destroyNow(probe);
        Bullet_Control_CS& shell = launch(apShell, {0, 2, 0}, Engine::Vec3::forward(), 500, 500);
        shell.Impact_Object = effectTemplate("Impact");
        shell.Ricochet_Object = effectTemplate("Ricochet");
        shell.Debug_Flag = true;
        Engine::Handle<Engine::Node> shellNode = &shell.node();
        const Engine::Handle<Bullet_Control_CS> flying = &shell; // the shell may go at once
        Engine::Vec3 struckAt{};
        for (int i = 0; i < 10 && flying && flying->Is_Living(); ++i) {
            frames(1);
            if (shellNode) struckAt = shellNode->transform().position();
        }
        EXPECT_EQ(static_cast<bool>(shellNode), c.shellStays);
        for (const char* name : {"Ricochet", "Impact"}) {
            const Engine::Node* effect = scene->find(name);
            const bool wanted = c.effect && std::string(name) == c.effect;
            ASSERT_EQ(effect != nullptr, wanted) << name;
            if (!effect) continue;
            EXPECT_EQ(effect->parent(), c.effectOnPlate ? &probe.node() : nullptr);
            EXPECT_TRUE(Engine::approxEqual(effect->transform().position(), struckAt, 1e-3f));
        }
        // "AP Damage <damage> on <object> (<impact angle> degrees)"; square on, up to the contact normal's
        // float noise.
        int lines = 0;
        for (const Engine::LogLine& line : rt.log().lines()) {
            float damage = 0, angle = -1;
            char tail = 0;
            if (std::sscanf(line.text.c_str(), "AP Damage %f on Plate (%f degrees%c", &damage, &angle,
                            &tail) != 3)
                continue;
            ++lines;
            EXPECT_EQ(line.level, Engine::LogLevel::Info);
            EXPECT_EQ(tail, ')');
            EXPECT_NEAR(damage, 400, 0.1f);
            EXPECT_NEAR(angle, 0, 1e-3f);
        }
        EXPECT_EQ(lines, c.damageable ? 1 : 0);
    }
}

// An HE shell dropped onto the ground: a sphere 1 m from the burst gets rate (3/4)^2 = 0.5625 of the attack
// and a push away from it; a sphere behind a wall gets nothing, nor one beyond the blast radius. The spent
// shell is invisible and inert at once and gone after radius / 100 seconds.
TEST_F(Shells, HighExplosiveDamageFallsOffWithDistanceAndWallsShield) {
    addGround();
    auto sphere = [&](const std::string& name, const Engine::Vec3& at) -> Damage_Probe_CS& {
        Engine::Node& n = addPoint(name, at);
        n.setLayer(Layer_Settings_CS::Body_Layer);
        n.add<Engine::SphereShape>()->setRadius(0.5f);
        Engine::Body& body = *n.add<Engine::Body>();
        body.setMass(100);
        body.setUseGravity(false);
        return *n.add<Damage_Probe_CS>();
    };
    // The burst is near (0, 0.1, 0): the near sphere's centre 1.5 m from it, its surface 1 m.
    Damage_Probe_CS& near = sphere("Near", {std::sqrt(1.5f * 1.5f - 0.5f * 0.5f), 0.6f, 0});
    Damage_Probe_CS& shielded = sphere("Shielded", {-std::sqrt(1.5f * 1.5f - 0.5f * 0.5f), 0.6f, 0});
    Damage_Probe_CS& far = sphere("Far", {0, 0.6f, 5});
    Engine::Node& wall = addPoint("Wall", {-0.6f, 1, 0});
    wall.setLayer(Layer_Settings_CS::Wall_Layer);
    wall.add<Engine::BoxShape>()->setSize({0.1f, 2, 3});

    Bullet_Control_CS& shell = launch(heShell, {0, 3, 0}, Engine::Vec3::down(), 100, 100);
    shell.Explosion_Object = effectTemplate("Explosion");
    ASSERT_FLOAT_EQ(shell.Explosion_Radius, 4);
    Engine::Handle<Engine::Node> shellNode = &shell.node();
    for (int i = 0; i < 20 && shell.Is_Living(); ++i)
        frames(1);
    ASSERT_FALSE(shell.Is_Living());
    ASSERT_TRUE(shellNode);
    const Engine::Vec3 burst = shellNode->transform().position();
    EXPECT_EQ(shellNode->findInChildren<Engine::Body>(true), nullptr);
    EXPECT_EQ(shellNode->findInChildren<Engine::Collider>(true), nullptr);
    EXPECT_EQ(shellNode->findInChildren<Engine::Drawable>(true), nullptr);
    const Engine::Node* explosion = scene->find("Explosion");
    ASSERT_NE(explosion, nullptr);
    EXPECT_TRUE(Engine::approxEqual(explosion->transform().position(), burst, 1e-3f));

    const Engine::Vec3 centre = near.node().transform().position();
    const float gap = Engine::distance(centre, burst) - 0.5f;
    const float rate = (4 - gap) / 4 * ((4 - gap) / 4);
    ASSERT_EQ(near.hits.size(), 1u);
    EXPECT_EQ(near.hits[0].bulletType, 1);
    EXPECT_NEAR(near.hits[0].damage, 400 * rate, 0.5f);
    EXPECT_NEAR(rate, 0.5625f, 0.03f);
    EXPECT_TRUE(shielded.hits.empty());
    EXPECT_TRUE(far.hits.empty());

    frames(1);
    const Engine::Vec3 push = near.node().get<Engine::Body>()->velocity();
    EXPECT_LT(Engine::angleBetween(push, centre - burst), 1.0f);
    EXPECT_NEAR(Engine::length(push), 150000 * rate * kStep / 100, 0.02f * Engine::length(push));
    EXPECT_EQ(Engine::length(shielded.node().get<Engine::Body>()->velocity()), 0);
    frames(2);
    EXPECT_FALSE(shellNode) << "gone 0.04 s after the burst";
}

// An armour-piercing shell stopped by a plate that survives drops onto a floor that could be damaged: that
// second contact does nothing, neither damage nor effect.
TEST_F(Shells, SpentShellDoesNothingMore) {
    Damage_Probe_CS& floor = addPlate("Floor", {0, -0.5f, 5}, {10, 1, 20});
    Damage_Probe_CS& plate = addPlate("Plate", {0, 2, 10}, {4, 4, 0.02f});
    Bullet_Control_CS& shell = launch(apShell, {0, 2, 0}, Engine::Vec3::forward(), 500, 500);
    shell.Impact_Object = effectTemplate("Impact");
    frames(120);
    EXPECT_EQ(plate.hits.size(), 1u);
    EXPECT_LT(shell.node().transform().position().y, 0.2f) << "it fell onto the floor";
    EXPECT_TRUE(floor.hits.empty());
    EXPECT_EQ(scene->find("Impact"), nullptr);
}

} // namespace
