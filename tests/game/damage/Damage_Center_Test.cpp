// The damage centre: the thresholds and the routing of hits by kind and index, the hull's destruction with
// its broadcasts in order (once only), a turret's destruction (turret 0 takes the tank with it, another one
// does not) and a turret blown off the hull by the real simulation.

#include "Damage_World.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Node.h"

#include <cmath>
#include <limits>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

class Damage_Center : public Damage_World {};

TEST_F(Damage_Center, HitsBelowThresholdsDealNothingAndOthersAreRouted) {
    struct Case {
        const char* what;
        int type, index;
        float damage;
        bool destroys;
        float hull, turret0, turret1, left, right; // hit points afterwards
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"hull 99 under 100", 0, 0, 99, false, 1000, 500, 500, 1000, 1000},
        {"hull 100", 0, 0, 100, false, 900, 500, 500, 1000, 1000},
        {"hull index ignored", 0, 7, 100, false, 900, 500, 500, 1000, 1000},
        {"hull all of it", 0, 0, 1000, true, 0, 0, 0, 1000, 1000},
        {"turret 1 at 99", 1, 1, 99, false, 1000, 500, 500, 1000, 1000},
        {"turret 1 at 100", 1, 1, 100, false, 1000, 500, 400, 1000, 1000},
        {"turret out of range", 1, 2, 5000, false, 1000, 500, 500, 1000, 1000},
        {"turret negative index", 1, -1, 5000, false, 1000, 500, 500, 1000, 1000},
        {"left track 49 under 50", 2, 0, 49, false, 1000, 500, 500, 1000, 1000},
        {"left track piece 50", 2, 0, 50, false, 1000, 500, 500, 950, 1000},
        {"right track collider 50", 3, 1, 50, false, 1000, 500, 500, 1000, 950},
        {"track index 2", 3, 2, 5000, false, 1000, 500, 500, 1000, 1000},
        {"unknown kind", 4, 0, 5000, false, 1000, 500, 500, 1000, 1000},
        {"not a number", 0, 0, nan, false, 1000, 500, 500, 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Damage_Tank t = addTank(c.what);
        frames();
        EXPECT_EQ(t.center->Receive_Damage(c.damage, c.type, c.index), c.destroys);
        EXPECT_FLOAT_EQ(t.center->MainBody_HP, c.hull);
        EXPECT_FLOAT_EQ(t.center->Turret_Props[0].hitPoints, c.turret0);
        EXPECT_FLOAT_EQ(t.center->Turret_Props[1].hitPoints, c.turret1);
        EXPECT_FLOAT_EQ(t.center->Left_Track_HP, c.left);
        EXPECT_FLOAT_EQ(t.center->Right_Track_HP, c.right);
        EXPECT_EQ(t.center->Is_Dead(), c.destroys);
    }
}

TEST_F(Damage_Center, DamagePartsPassTheirHitsOn) {
    Damage_Tank t = addTank("Tank");
    frames();
    EXPECT_FALSE(t.hullPart->Get_Damage(300, 0));
    EXPECT_FALSE(t.hullPart->Get_Damage(300, 1)) << "the hull takes both kinds alike";
    EXPECT_FLOAT_EQ(t.center->MainBody_HP, 400);
    EXPECT_FALSE(t.turrets[1].part->Get_Damage(150, 0));
    EXPECT_FLOAT_EQ(t.center->Turret_Props[1].hitPoints, 350);
    EXPECT_FLOAT_EQ(t.center->Turret_Props[0].hitPoints, 500);
    EXPECT_FALSE(logged(Engine::LogLevel::Warning, "cannot be found"));
}

TEST_F(Damage_Center, HullDestructionTagsTheTankDestroysTurretsAndBroadcastsOnce) {
    Damage_Tank t = addTank("Tank");
    t.center->Destroyed_Effect = effect("Burning");
    t.center->Destroyed_Effect_Offset = {1, 2, 3};
    t.center->Turret_Props[1].destroyedEffect = effect("Smoke");
    t.hull->transform().setRotation(Engine::Quat::fromEuler(0, 90, 0));
    frames();
    t.body->setLocks(Engine::LockMoveX | Engine::LockMoveZ | Engine::LockTurnY); // a parking brake
    heard.clear();

    ASSERT_TRUE(t.hullPart->Get_Damage(1000, 0));
    // The root is tagged first, then each turret goes from its own base, then the tank hears it, from the
    // root down.
    const std::vector<Heard> expected = {
        {"Turret_Destroyed_Linkage", "Turret_Base_0", false, "Finish"},
        {"Turret_Destroyed_Linkage", "Turret_Base_1", false, "Finish"},
        {"MainBody_Destroyed_Linkage", "Tank", false, "Finish"},
        {"MainBody_Destroyed_Linkage", "MainBody", false, "Finish"},
        {"MainBody_Destroyed_Linkage", "Turret_Base_0", false, "Finish"},
        {"MainBody_Destroyed_Linkage", "Turret_Base_1", false, "Finish"},
    };
    EXPECT_EQ(heard, expected);
    EXPECT_TRUE(t.center->Is_Dead());
    EXPECT_FLOAT_EQ(t.center->MainBody_HP, 0);
    for (const TurretDamageControlProp& turret : t.center->Turret_Props) {
        EXPECT_FLOAT_EQ(turret.hitPoints, 0);
        EXPECT_FALSE(turret.turretBaseTransform);
    }
    // The effect: at the offset along the hull's right, up and forward (turned 90 degrees about Y), with the
    // hull's rotation, on the hull; the turret's own effect on its base.
    Engine::Node* burning = t.hull->findChild("Burning");
    ASSERT_NE(burning, nullptr);
    const Engine::Vec3 at = burning->transform().position() - t.hull->transform().position();
    EXPECT_NEAR(at.x, 3, 1e-4f);
    EXPECT_NEAR(at.y, 2, 1e-4f);
    EXPECT_NEAR(at.z, -1, 1e-4f);
    EXPECT_NEAR(Engine::angleBetween(burning->transform().rotation(), t.hull->transform().rotation()), 0,
                1e-2f);
    EXPECT_NE(t.turrets[1].base->findChild("Smoke"), nullptr);

    EXPECT_NE(t.body->locks(), Engine::LockNone) << "the constraints come off after the next physics step";
    const Engine::Handle<Engine::Node> hullPlate = t.hullPlate, turretPlate = t.turrets[0].plate;
    frames();
    EXPECT_EQ(t.body->locks(), Engine::LockNone);
    // The hull's and turrets' parts and their plates went at the end of that frame.
    EXPECT_TRUE(t.hull->get<Damage_Control_01_MainBody_CS>() == nullptr);
    EXPECT_TRUE(t.turrets[0].shell->get<Damage_Control_02_Turret_CS>() == nullptr);
    EXPECT_FALSE(hullPlate);
    EXPECT_FALSE(turretPlate);

    // The wreck takes nothing more and says nothing more, whatever is hit.
    heard.clear();
    EXPECT_FALSE(t.center->Receive_Damage(5000, 0, 0));
    EXPECT_FALSE(t.center->Receive_Damage(5000, 1, 1));
    EXPECT_FALSE(t.center->Receive_Damage(5000, 3, 0));
    frames();
    EXPECT_TRUE(heard.empty());
    EXPECT_FLOAT_EQ(t.center->MainBody_HP, 0);
    EXPECT_FLOAT_EQ(t.center->Left_Track_HP, 1000);
}

TEST_F(Damage_Center, MainTurretTakesTheTankOtherTurretsGoAlone) {
    Damage_Tank a = addTank("A");
    Damage_Tank b = addTank("B", {.position = {20, 3, 0}});
    frames();
    heard.clear();

    // Turret 1 of B: only its base hears of it; the hull and turret 0 go on.
    EXPECT_FALSE(b.turrets[1].part->Get_Damage(400, 0));
    EXPECT_TRUE(b.turrets[1].part->Get_Damage(100, 0)) << "the hit that reaches 0 destroys it";
    EXPECT_EQ(heard, (std::vector<Heard>{{"Turret_Destroyed_Linkage", "Turret_Base_1", false, "Untagged"}}));
    EXPECT_FALSE(b.center->Is_Dead());
    EXPECT_FALSE(b.center->Turret_Props[1].turretBaseTransform);
    EXPECT_TRUE(b.center->Turret_Props[0].turretBaseTransform);
    // Its part goes at the end of the frame and answers false until then.
    EXPECT_FALSE(b.turrets[1].part->Get_Damage(5000, 0)) << "a gone turret answers false to every hit";
    const Engine::Handle<Engine::Node> plate1 = b.turrets[1].plate, plate0 = b.turrets[0].plate;
    frames();
    EXPECT_FALSE(plate1);
    EXPECT_TRUE(plate0);
    EXPECT_TRUE(b.turrets[1].shell->get<Damage_Control_02_Turret_CS>() == nullptr);
    EXPECT_FALSE(b.turrets[0].part->Get_Damage(200, 0));
    EXPECT_FLOAT_EQ(b.center->Turret_Props[0].hitPoints, 300);
    EXPECT_FALSE(b.hullPart->Get_Damage(200, 0));
    EXPECT_FLOAT_EQ(b.center->MainBody_HP, 800);

    // Turret 0 of A: the whole tank, with every turret.
    heard.clear();
    EXPECT_TRUE(a.turrets[0].part->Get_Damage(500, 0));
    EXPECT_TRUE(a.center->Is_Dead());
    EXPECT_EQ(count("Turret_Destroyed_Linkage"), 2u);
    EXPECT_EQ(count("MainBody_Destroyed_Linkage"), 4u) << "the root, the hull and both turret bases of A";
    EXPECT_EQ(a.root->tag(), "Finish");
    EXPECT_EQ(b.root->tag(), "Untagged");
}

TEST_F(Damage_Center, BlownOffTurretFliesUpOnABodyOfItsOwn) {
    Damage_Tank t = addTank("Tank");
    TurretDamageControlProp& prop = t.center->Turret_Props[1];
    prop.blowOff = true;
    prop.mass = 100;
    frames(5);
    const Engine::Vec3 start = t.turrets[1].base->transform().position();

    ASSERT_TRUE(t.center->Receive_Damage(500, 1, 1));
    Engine::Node& base = *t.turrets[1].base;
    EXPECT_EQ(base.parent(), t.root) << "moved out of the hull to the tank root";
    EXPECT_NEAR(Engine::length(base.transform().position() - start), 0, 1e-5f) << "in the same place";
    Engine::Body* body = base.get<Engine::Body>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 100);

    // An upward impulse of 5 to 15 times the mass: 5 to 15 m/s up, less one step of gravity (-20).
    frames();
    const float up = body->velocity().y;
    EXPECT_GE(up, 5 - 20 * kStep - 0.05f);
    EXPECT_LE(up, 15 + 0.05f);
    frames(10);
    EXPECT_GT(base.transform().position().y, start.y + 0.5f);
    EXPECT_NEAR(Engine::length(t.body->velocity()), 0, 1e-3f) << "the hull is not pushed";
    EXPECT_FALSE(t.turrets[0].base->get<Engine::Body>()) << "turret 0 stays on the hull";
}

TEST_F(Damage_Center, TankWithoutTurretEntriesStillTakesHullAndTrackHits) {
    Damage_Tank t = addTank("Tank", {.turrets = 0});
    frames();
    EXPECT_TRUE(
        logged(Engine::LogLevel::Warning,
               "'Turret_Props' of the Damage_Control_Center_CS in 'Tank/MainBody' has no entry; the tank "
               "has no turret to damage."));
    EXPECT_FALSE(t.center->Receive_Damage(5000, 1, 0));
    EXPECT_FALSE(t.center->Receive_Damage(100, 2, 1));
    EXPECT_FLOAT_EQ(t.center->Right_Track_HP, 900);
    EXPECT_TRUE(t.center->Receive_Damage(1000, 0, 0));
    EXPECT_EQ(count("MainBody_Destroyed_Linkage"), 2u);
}

} // namespace
