// The drive controller: driving values from the demand, the parking brake, yaw damping, anti-slip and the
// brake-turn support force, run in a one-tank world. The tank is not the selected one and has no ID, so
// its strategy is never asked and the demand written here stays as it is.

#include "Tank_World.h"
#include "game/frame/Tank_Messages.h"
#include "game/input/Drive_Control_Input_02_Keyboard_Pressing_CS.h"

#include <cmath>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

class Drive_Control : public Tank_World {
protected:
    // A drive wheel on each side, 2.5 m out: the tracks are 5 m apart.
    void addTracks(Tank& t) {
        Drive_Wheel_Parent_CS* group = addGroup(t);
        addWheel(*group, "Wheel_L", true, 0);
        addWheel(*group, "Wheel_R", false, 0);
    }
};

void demand(Drive_Control_CS& d, float l, float r, float brake = 0, bool pivot = false) {
    d.L_Input_Rate = l;
    d.R_Input_Rate = r;
    d.Turn_Brake_Rate = brake;
    d.Pivot_Turn_Flag = pivot;
    d.Stop_Flag = (l == 0 && r == 0 && brake == 0);
}

TEST_F(Drive_Control, SetUpMakesThePlayerStrategyForAnyTypeButAI) {
    for (int type : {0, 1, 5, -3}) {
        Tank t = addTank("Tank_" + std::to_string(type));
        t.drive->inputType = type;
        frames(1);
        EXPECT_EQ(t.drive->inputType, 1) << type;
        ASSERT_NE(t.drive->Input_Script(), nullptr) << type;
        EXPECT_NE(dynamic_cast<Drive_Control_Input_02_Keyboard_Pressing_CS*>(t.drive->Input_Script()),
                  nullptr);
        EXPECT_EQ(t.hull->get<Drive_Control_Input_00_Base_CS>(), t.drive->Input_Script())
            << "on its own object";
    }
}

TEST_F(Drive_Control, DrivingValuesFollowTheDemand) {
    struct Case {
        const char* what;
        float l, r, brake;
        bool pivot;
        float speedRate, lDrag, rDrag, lTorque, rTorque;
    };
    const Case cases[] = {
        {"no demand", 0, 0, 0, false, 0, 0, 0, 0, 0},
        {"half straight ahead", -0.5f, 0.5f, 0, false, 0.5f, 0, 0, -2000, 2000},
        {"full reverse", 1, -1, 0, false, 1, 0, 0, 2000, -2000},
        {"tiny left demand, full torque", -0.01f, 0, 0, false, 0.01f, 0, 0, -2000, 0},
        {"tiny right demand, full torque", 0, 0.01f, 0, false, 0.01f, 0, 0, 0, 2000},
        {"half right brake", 0, 0, 0.5f, false, 0, 0, 75, 0, 0},
        {"full left brake", 0, 0, -1, false, 0, 150, 0, 0, 0},
        {"brake beyond full is capped", 0, 0, 2, false, 0, 0, 150, 0, 0},
        {"forward right brake turn", -1, 0, 1, false, 1, 0, 150, -2000, 0},
        {"pivot capped at the pivot rate", -0.5f, -0.5f, 0, true, 0.3f, 0, 0, -2000, -2000},
        {"pivot below the cap", 0.2f, 0.2f, 0, true, 0.2f, 0, 0, 2000, 2000},
    };
    Tank t = addTank("Tank");
    for (const Case& c : cases) {
        demand(*t.drive, c.l, c.r, c.brake, c.pivot);
        frames(1);
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(t.drive->Speed_Rate, c.speedRate);
        EXPECT_FLOAT_EQ(t.drive->L_Brake_Drag, c.lDrag);
        EXPECT_FLOAT_EQ(t.drive->R_Brake_Drag, c.rDrag);
        EXPECT_FLOAT_EQ(t.drive->Left_Torque, c.lTorque);
        EXPECT_FLOAT_EQ(t.drive->Right_Torque, c.rTorque);
    }
}

// The brake reads the hull's motion at the start of the step. Motion along world Y and turning about
// world X stay free while it is engaged, so the same kind of motion is used in both states.
TEST_F(Drive_Control, ParkingBrakeEngagesAndReleasesOnlyBeyondItsThresholds) {
    struct Case {
        const char* what;
        bool engagedBefore;
        bool stop;
        float speed;     // along world Y
        float turnSpeed; // about world X
        bool engagedAfter;
    };
    const Case cases[] = {
        {"at rest", false, true, 0, 0, true},
        {"just below both", false, true, 0.49f, 0.09f, true},
        {"speed exactly at the threshold", false, true, 0.5f, 0, false},
        {"turning exactly at the threshold", false, true, 0, 0.1f, false},
        {"a drive demand never engages", false, false, 0, 0, false},
        {"engaged: speed exactly at the threshold holds", true, true, 0.5f, 0, true},
        {"engaged: turning exactly at the threshold holds", true, true, 0, 0.1f, true},
        {"engaged: faster releases", true, true, 0.51f, 0, false},
        {"engaged: turning faster releases", true, true, 0, 0.11f, false},
        {"engaged: a drive demand releases", true, false, 0, 0, false},
    };
    const int brakeLocks = Engine::LockMoveX | Engine::LockMoveZ | Engine::LockTurnY;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tank t = addTank("Tank_" + std::to_string(n), {{n * 10.0f, 5, 0}});
        ++n;
        frames(1); // at rest with no demand: engaged
        ASSERT_TRUE(t.drive->Parking_Brake);
        if (!c.engagedBefore) {
            demand(*t.drive, -0.1f, 0.1f);
            frames(1);
            ASSERT_FALSE(t.drive->Parking_Brake);
        }
        t.drive->Stop_Flag = c.stop;
        t.drive->L_Input_Rate = c.stop ? 0 : -0.1f;
        t.body->setVelocity({0, c.speed, 0});
        t.body->setAngularVelocity({c.turnSpeed, 0, 0});
        frames(1);
        EXPECT_EQ(t.drive->Parking_Brake, c.engagedAfter);
        EXPECT_EQ(t.body->locks(), c.engagedAfter ? brakeLocks : Engine::LockNone);
        t.root->scene().destroy(*t.root);
    }
}

TEST_F(Drive_Control, ParkingBrakeHoldsTheHullAndGivesWayToABlast) {
    addGround();
    Tank t = addTank("Tank", {.position = {0, 0.6f, 0}, .gravity = true});
    frames(60);
    ASSERT_TRUE(t.drive->Parking_Brake);
    const Engine::Vec3 rest = t.hull->transform().position();

    // A push along the ground does not move it; the hull still settles vertically.
    t.body->applyForce({2000 * 3.0f, 0, 0}, Engine::Push::Impulse);
    frames(30);
    EXPECT_NEAR(t.hull->transform().position().x, rest.x, 1e-3f);
    EXPECT_TRUE(t.drive->Parking_Brake);

    // An upward blast: released in the first step that measures it, engaged again once it has settled.
    t.body->applyForceAt({0, 2000 * 3.0f, 0}, t.hull->transform().position() + Engine::Vec3{1.5f, 0, 0},
                         Engine::Push::Impulse);
    frames(1); // the impulse moves the hull in this step's simulation
    EXPECT_TRUE(t.drive->Parking_Brake);
    frames(1); // and this step measures it
    EXPECT_FALSE(t.drive->Parking_Brake);
    EXPECT_EQ(t.body->locks(), Engine::LockNone);
    frames(240);
    EXPECT_TRUE(t.drive->Parking_Brake);
    EXPECT_LT(t.drive->Current_Velocity, 0.5f);
}

TEST_F(Drive_Control, YawIsDampedOnlyWhileDrivingStraight) {
    struct Case {
        const char* what;
        float brake;
        bool pivot;
        float yawAfterOneStep;
    };
    const Case cases[] = {
        {"straight", 0, false, 0.9f},
        {"brake turn", 0.5f, false, 1.0f},
        {"pivot turn", 0, true, 1.0f},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tank t = addTank("Tank_" + std::to_string(n), {{n * 10.0f, 5, 0}});
        ++n;
        t.drive->Support_Turning = false;
        demand(*t.drive, -1, 1, c.brake, c.pivot);
        frames(1);
        t.body->setAngularVelocity({0.3f, 1, 0});
        frames(1);
        EXPECT_NEAR(t.body->angularVelocity().y, c.yawAfterOneStep, 1e-4f);
        EXPECT_NEAR(t.body->angularVelocity().x, 0.3f, 1e-4f) << "pitch is left alone";
    }
}

// Anti-slip on a hull floating 0.8 above the ground (the probe of length 1 reaches it), gravity off.
TEST_F(Drive_Control, AntiSlipTurnsTheVelocityTowardsTheHeading) {
    addGround();
    struct Case {
        const char* what;
        float yaw;
        float height;
        bool demand; // full forward, or else a brake demand with no side demand (speed rate 0)
        Engine::Vec3 before;
        int probeLayer = -1; // a small static block just below the airborne hull, on this layer
    };
    const Case cases[] = {
        {"speed rate 0 damps the ground-plane velocity", 0, 0.8f, false, {2, 1, 2}},
        {"forward with a sideways slip", 0, 0.8f, true, {1, 0, 3}},
        {"backward with a sideways slip", 0, 0.8f, true, {1, 0, -3}},
        {"the heading is the hull's, not the world's", 90, 0.8f, true, {3, 0, 1}},
        {"at top speed the correction is weakest", 0, 0.8f, true, {4, 0, 7}},
        {"airborne: the probe misses", 0, 3.0f, true, {1, 0, 3}},
        {"airborne over an extra collider: the probe ignores it",
         0,
         3.0f,
         true,
         {1, 0, 3},
         Layer_Settings_CS::Extra_Collider_Layer},
        {"airborne over a block on an ordinary layer: the probe finds it", 0, 3.0f, true, {1, 0, 3}, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tank t = addTank("Tank_" + std::to_string(n), {{n * 8.0f - 20, c.height, 0}, c.yaw});
        ++n;
        t.drive->Use_AntiSlip = true;
        if (c.probeLayer >= 0) {
            Engine::Node& block = scene->createNode("Block_" + std::to_string(n));
            block.setLayer(c.probeLayer);
            block.transform().setPosition(t.hull->transform().position() - Engine::Vec3{0, 0.8f, 0});
            block.add<Engine::BoxShape>()->setSize({1, 0.2f, 1});
        }
        if (c.demand)
            demand(*t.drive, -1, 1);
        else
            demand(*t.drive, 0, 0, 0.5f);
        frames(1); // the speed rate is derived in the frame, after the step
        t.body->setVelocity(c.before);
        frames(1);
        const Engine::Vec3 v = c.before;
        Engine::Vec3 expected = v;
        const bool probeHits = c.height < 1 || c.probeLayer == 0;
        if (probeHits) {
            if (!c.demand) {
                expected = {0.9f * v.x, v.y, 0.9f * v.z};
            } else {
                const Engine::Vec3 forward = t.hull->transform().forward();
                const float speed = Engine::length(v);
                const Engine::Vec3 target = forward * (Engine::dot(v, forward) >= 0 ? speed : -speed);
                const float k = std::min(speed / 8, 1.0f);
                const float rate = 32 + (2 - 32) * k;
                expected = Engine::moveTowards(v, target, rate * kStep);
            }
        }
        const Engine::Vec3 got = t.body->velocity();
        EXPECT_NEAR(got.x, expected.x, 1e-3f);
        EXPECT_NEAR(got.y, expected.y, 1e-3f);
        EXPECT_NEAR(got.z, expected.z, 1e-3f);
    }
}

TEST_F(Drive_Control, AntiSlipIsOffByDefault) {
    addGround();
    Tank t = addTank("Tank");
    demand(*t.drive, -1, 1);
    frames(1);
    t.body->setVelocity({1, 0, 3});
    frames(1);
    EXPECT_NEAR(t.body->velocity().x, 1, 1e-4f);
    EXPECT_NEAR(t.body->velocity().z, 3, 1e-4f);
}

TEST_F(Drive_Control, BrakeTurnSupportYawsTheHullTowardsTheTurn) {
    struct Case {
        const char* what;
        bool support;
        float l, r, brake;
        float yawSign;     // of the angular velocity about world Y after one step: + is a right turn
        float forwardPush; // velocity gained along the hull's forward axis
    };
    const float push = 10000.0f / 2000 * kStep;
    const Case cases[] = {
        {"forward right turn", true, -1, 0, 1, +1, push},
        {"forward left turn", true, 0, 1, -1, -1, push},
        {"backward with the right side braked", true, 1, 0, 1, -1, -push},
        {"no brake, no support", true, -1, 1, 0, 0, 0},
        {"braking without drive, no support", true, 0, 0, 1, 0, 0},
        {"support switched off", false, -1, 0, 1, 0, 0},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tank t = addTank("Tank_" + std::to_string(n), {{n * 10.0f, 5, 0}, 30});
        addTracks(t);
        ++n;
        t.drive->Support_Turning = c.support;
        demand(*t.drive, c.l, c.r, c.brake);
        frames(1); // the first step already pushes: the side rates are the controller's fields
        const float yaw = t.body->angularVelocity().y;
        if (c.yawSign == 0)
            EXPECT_NEAR(yaw, 0, 1e-5f);
        else
            EXPECT_GT(yaw * c.yawSign, 0.01f);
        EXPECT_NEAR(Engine::dot(t.body->velocity(), t.hull->transform().forward()), c.forwardPush, 1e-4f);
    }
}

// The support yaws the hull up to the rate of a brake turn about a standing braked track, the driven track's
// speed over the track separation (here 8 m/s over 5 m at full drive) in proportion to the brake demand, and
// no further; a hull already turning faster gets no push, and without tracks there is nothing to support.
TEST_F(Drive_Control, BrakeTurnSupportStopsAtTheYawRateOfATurnAboutTheStandingTrack) {
    struct Case {
        const char* what;
        float l, brake;
        float startYaw; // set after the first frame
        float yaw;      // where it ends, after 1.5 s
        bool tracks = true;
    };
    const Case cases[] = {
        {"full drive, full brake", -1, 1, 0, 1.6f},    {"full drive, half brake", -1, 0.5f, 0, 0.8f},
        {"half drive, full brake", -0.5f, 1, 0, 0.8f}, {"backward, full brake: turns left", 1, 1, 0, -1.6f},
        {"already turning faster", -1, 1, 2.5f, 2.5f}, {"no tracks", -1, 1, 0, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tank t = addTank("Tank_" + std::to_string(n), {{n * 10.0f, 5, 0}});
        if (c.tracks) addTracks(t);
        ++n;
        demand(*t.drive, c.l, 0, c.brake);
        frames(1);
        if (c.startYaw != 0) t.body->setAngularVelocity({0, c.startYaw, 0});
        float most = 0;
        for (int i = 0; i < 90; ++i) {
            frames(1);
            most = std::max(most, std::fabs(t.body->angularVelocity().y));
        }
        EXPECT_NEAR(t.body->angularVelocity().y, c.yaw, 1e-3f);
        EXPECT_LE(most, std::fabs(c.yaw) + 1e-3f) << "never beyond";
    }
}

TEST_F(Drive_Control, PausedMeansNoWork) {
    Tank t = addTank("Tank");
    demand(*t.drive, -1, 1);
    frames(2);
    controller->Pause(true);
    demand(*t.drive, 0, 0, 1);
    t.body->setAngularVelocity({0, 1, 0});
    frames(5);
    EXPECT_FLOAT_EQ(t.drive->Speed_Rate, 1);
    EXPECT_FLOAT_EQ(t.drive->Left_Torque, -2000);
    EXPECT_FLOAT_EQ(t.drive->R_Brake_Drag, 0);
    EXPECT_FALSE(t.drive->Parking_Brake);
    EXPECT_FLOAT_EQ(t.body->angularVelocity().y, 1);
    controller->Pause(false);
    frames(1);
    EXPECT_FLOAT_EQ(t.drive->R_Brake_Drag, 150);
}

TEST_F(Drive_Control, HullDestroyedRemovesTheControllerAndItsStrategy) {
    Tank t = addTank("Tank");
    Drive_Wheel_Parent_CS* group = addGroup(t);
    demand(*t.drive, -1, 1);
    frames(2);
    Engine::Handle<Drive_Control_CS> drive = t.drive;
    Engine::Handle<Drive_Control_Input_00_Base_CS> strategy = t.drive->Input_Script();
    Engine::Handle<Drive_Wheel_Parent_CS> groupHandle = group;
    ASSERT_TRUE(strategy);

    t.root->broadcast(Tank_Messages::MainBody_Destroyed_Linkage);
    EXPECT_FALSE(drive->enabled()) << "stops at once";
    frames(1);
    EXPECT_FALSE(drive);
    EXPECT_FALSE(strategy);
    EXPECT_FALSE(groupHandle);
    t.body->setAngularVelocity({0, 1, 0});
    frames(1);
    EXPECT_FLOAT_EQ(t.body->angularVelocity().y, 1) << "no yaw damping any more";
}

} // namespace
