// The drive wheels: the group's copy of the controller's values, and each wheel's per-step writes onto its
// body (cap, drag, torque about the axle), the lost-track lock with the rim radius, the repair and the lost
// hull. Wheels float free beside a floating hull (no joints, no gravity), so their spin shows what was
// applied.

#include "Tank_World.h"
#include "game/frame/Tank_Messages.h"

#include <cmath>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// 8 / 0.3 is about 26.67; a speed rate of 0.5 halves the cap to about 13.33.
constexpr float kTopSpin = 8.0f / 0.3f; // Max_Speed / Radius, radians per second

class Drive_Wheels : public Tank_World {
protected:
    // The group comes first because each wheel is added to it. The last argument, 0.25, is the
    // mesh's half width, kept different from the 0.3 collision radius so that the lost-track test
    // can tell the rim from the full wheel.
    Drive_Wheels() {
        tank = addTank("Tank");
        group = addGroup(tank);
        left = addWheel(*group, "Wheel_L", true, 0, 0.25f);
        right = addWheel(*group, "Wheel_R", false, 0, 0.25f);
    }
    // Stop_Flag stays false even when both rates are 0, so a zero demand here tests the wheels'
    // own cap and not the parking brake.
    void demand(float l, float r, float brake = 0) {
        tank.drive->L_Input_Rate = l;
        tank.drive->R_Input_Rate = r;
        tank.drive->Turn_Brake_Rate = brake;
        tank.drive->Stop_Flag = false;
    }
    static float radius(const Drive_Wheel_CS* w) { return w->node().get<Engine::SphereShape>()->radius(); }

    Tank tank;
    Drive_Wheel_Parent_CS* group = nullptr;
    Drive_Wheel_CS* left = nullptr;
    Drive_Wheel_CS* right = nullptr;
};

// The wheels keep their spin between the two passes: the second starts at about 26.67 and must
// come down to 13.33, so the lower cap has to act on a wheel that is already turning faster.
TEST_F(Drive_Wheels, ForwardDemandSpinsBothSidesForwardUpToTheCap) {
    for (float rate : {1.0f, 0.5f}) {
        SCOPED_TRACE(rate);
        demand(-rate, rate);
        frames(30);
        EXPECT_NEAR(group->Max_Angular_Velocity, rate * kTopSpin, 1e-3f);
        for (const Drive_Wheel_CS* w : {left, right}) {
            EXPECT_NEAR(w->This_Rigidbody->maxAngularSpeed(), rate * kTopSpin, 1e-3f);
            // Forward rolling is a spin about world +X on both sides (the axles point opposite ways).
            EXPECT_NEAR(w->This_Rigidbody->angularVelocity().x, rate * kTopSpin, 1e-2f);
        }
        EXPECT_LT(axleSpin(*left), 0) << "the left side turns forward with negative torque";
        EXPECT_GT(axleSpin(*right), 0);
    }
}

TEST_F(Drive_Wheels, NoDemandHoldsTheWheelsStill) {
    demand(-1, 1);
    frames(30);
    demand(0, 0);
    // Two frames are needed because the controller derives its values in the frame, after the
    // step; the wheels write them onto their bodies in the next step.
    frames(2);
    for (const Drive_Wheel_CS* w : {left, right}) {
        // A speed rate of 0 makes the cap 0, and that is what stops the wheels, since without a
        // brake demand their drag is 0 as well.
        EXPECT_FLOAT_EQ(w->This_Rigidbody->maxAngularSpeed(), 0);
        EXPECT_NEAR(Engine::length(w->This_Rigidbody->angularVelocity()), 0, 1e-4f);
    }
}

TEST_F(Drive_Wheels, BrakeDragGoesToTheBrakedSideOnly) {
    struct Case {
        float brake;
        float leftDrag, rightDrag;
    };
    // The sign of the brake picks the side, positive for right, and its size scales the full drag
    // of 150: 0.5 gives 75 on the right, -1 gives 150 on the left.
    const Case cases[] = {{0.5f, 0, 75}, {-1, 150, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.brake);
        demand(-1, 1, c.brake);
        frames(2);
        EXPECT_FLOAT_EQ(left->This_Rigidbody->angularDrag(), c.leftDrag);
        EXPECT_FLOAT_EQ(right->This_Rigidbody->angularDrag(), c.rightDrag);
    }
}

TEST_F(Drive_Wheels, GroupSwitchesHoldTorqueOrDragAtZero) {
    struct Case {
        bool driveFlag, useBrakeTurn;
        float leftTorque, rightTorque, rightDrag;
    };
    // The right torque is 0 in every row because the right demand is 0, so only the left torque
    // shows what Drive_Flag does; Use_BrakeTurn shows in the right drag alone.
    const Case cases[] = {
        {true, true, -2000, 0, 150},
        {false, true, 0, 0, 150},
        {true, false, -2000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.driveFlag << c.useBrakeTurn);
        group->Drive_Flag = c.driveFlag;
        group->Use_BrakeTurn = c.useBrakeTurn;
        demand(-1, 0, 1); // forward right brake turn
        frames(1);        // the group takes the switches in this frame
        // Clears the spin left from the case before. With no torque and no drag the left wheel
        // would otherwise go on turning, and the check for zero spin would fail.
        left->This_Rigidbody->setAngularVelocity({});
        frames(2);
        EXPECT_FLOAT_EQ(group->Left_Torque, c.leftTorque);
        EXPECT_FLOAT_EQ(group->Right_Torque, c.rightTorque);
        EXPECT_FLOAT_EQ(group->Right_Angular_Drag, c.rightDrag);
        EXPECT_FLOAT_EQ(right->This_Rigidbody->angularDrag(), c.rightDrag);
        EXPECT_NEAR(group->Max_Angular_Velocity, kTopSpin, 1e-3f) << "the cap is always given";
        if (c.driveFlag)
            EXPECT_GT(left->This_Rigidbody->angularVelocity().x, 1);
        else
            EXPECT_NEAR(left->This_Rigidbody->angularVelocity().x, 0, 1e-4f);
    }
}

TEST_F(Drive_Wheels, GroupRadiusSetsTheTopSpin) {
    Drive_Wheel_Parent_CS* big = addGroup(tank, "Big_Wheels");
    // Both groups follow the same controller, but each divides by its own radius: 8 / 0.5 gives 16
    // here against about 26.67 for the fixture's group.
    big->Radius = 0.5f;
    demand(-1, 1);
    frames(2);
    EXPECT_NEAR(big->Max_Angular_Velocity, 8.0f / 0.5f, 1e-3f);
}

TEST_F(Drive_Wheels, LostTrackLocksItsSideOnTheRimsAndTheRepairRestoresIt) {
    Drive_Wheel_CS* bare = addWheel(*group, "Wheel_L_Bare", true, 2); // no mesh
    demand(-1, 1);
    frames(30);

    // The flag names the side, true for left, so both left wheels must react and the right one
    // must not.
    tank.hull->broadcast(Tank_Messages::Track_Destroyed_Linkage, true);
    frames(30);
    EXPECT_FALSE(left->enabled());
    EXPECT_FALSE(bare->enabled());
    // Infinite angular drag is the lock itself. It stays on the body while the wheel is disabled,
    // because a disabled wheel no longer writes its drag each step.
    EXPECT_TRUE(std::isinf(left->This_Rigidbody->angularDrag()));
    EXPECT_NEAR(Engine::length(left->This_Rigidbody->angularVelocity()), 0, 1e-4f);
    EXPECT_FLOAT_EQ(radius(left), 0.25f) << "shrunk to the mesh's half width along local X";
    EXPECT_FLOAT_EQ(radius(bare), 0.3f) << "no mesh: the radius stays";
    EXPECT_TRUE(std::isinf(bare->This_Rigidbody->angularDrag()));
    EXPECT_TRUE(right->enabled());
    EXPECT_NEAR(right->This_Rigidbody->angularVelocity().x, kTopSpin, 1e-2f) << "the other side drives on";

    // A second loss before the repair must not make the rim radius the one to restore.
    tank.hull->broadcast(Tank_Messages::Track_Destroyed_Linkage, true);
    tank.hull->broadcast(Tank_Messages::Track_Repaired_Linkage, false);
    EXPECT_FALSE(left->enabled()) << "the right track's repair is not ours";

    tank.hull->broadcast(Tank_Messages::Track_Repaired_Linkage, true);
    EXPECT_TRUE(left->enabled());
    // The radius is back as soon as the broadcast returns, before any frame has run, whereas the
    // drag waits for the wheel's next step.
    EXPECT_FLOAT_EQ(radius(left), 0.3f);
    frames(1);
    EXPECT_FLOAT_EQ(left->This_Rigidbody->angularDrag(), 0) << "the next step lifts the lock";
    frames(30);
    EXPECT_NEAR(left->This_Rigidbody->angularVelocity().x, kTopSpin, 1e-2f);
    EXPECT_NEAR(bare->This_Rigidbody->angularVelocity().x, kTopSpin, 1e-2f);
}

// With no loss before it, the repair has no saved radius to put back, so the wheel must keep its
// 0.3.
TEST_F(Drive_Wheels, RepairWithoutALossChangesNothing) {
    frames(1);
    tank.hull->broadcast(Tank_Messages::Track_Repaired_Linkage, true);
    frames(1);
    EXPECT_TRUE(left->enabled());
    EXPECT_FLOAT_EQ(radius(left), 0.3f);
}

TEST_F(Drive_Wheels, LostHullLocksEveryWheelForGood) {
    demand(-1, 1);
    frames(30);
    tank.root->broadcast(Tank_Messages::MainBody_Destroyed_Linkage);
    frames(30);
    for (const Drive_Wheel_CS* w : {left, right}) {
        EXPECT_FALSE(w->enabled());
        EXPECT_TRUE(std::isinf(w->This_Rigidbody->angularDrag()));
        EXPECT_NEAR(Engine::length(w->This_Rigidbody->angularVelocity()), 0, 1e-4f);
    }
    EXPECT_FALSE(left->Parent_Script) << "the group is gone";
    // The loss is sent before the repair so that the repair has something to undo; alone it could
    // pass simply by having no effect.
    tank.hull->broadcast(Tank_Messages::Track_Destroyed_Linkage, true);
    tank.hull->broadcast(Tank_Messages::Track_Repaired_Linkage, true);
    frames(2);
    EXPECT_FALSE(left->enabled()) << "a track repair does not bring back a wheel of a destroyed hull";
    EXPECT_TRUE(std::isinf(left->This_Rigidbody->angularDrag()));
}

TEST_F(Drive_Wheels, WheelWithoutItsGroupSaysSoAndStops) {
    Drive_Wheel_CS* orphan = addWheel(*group, "Wheel_Orphan", true, 2);
    // Cleared before the first frame, so the wheel finds the group missing the first time it runs,
    // logs the message and disables itself.
    orphan->Parent_Script = nullptr;
    frames(1);
    EXPECT_FALSE(orphan->enabled());
    // This has to be an ASSERT, since calling back() on an empty list in the next check would be
    // undefined behaviour.
    ASSERT_FALSE(rt.log().lines().empty());
    EXPECT_NE(rt.log().lines().back().text.find("'Parent_Script' is not assigned"), std::string::npos);
}

TEST_F(Drive_Wheels, PausedGroupKeepsItsValuesAndTheWheelsKeepThem) {
    demand(-1, 1);
    frames(30);
    controller->Pause(true);
    // If the pause were ignored, this demand would bring the cap to 0 and the right drag to 150,
    // so the old values below prove that neither the group nor the wheels took it.
    demand(0, 0, 1);
    frames(3);
    EXPECT_NEAR(group->Max_Angular_Velocity, kTopSpin, 1e-3f);
    EXPECT_FLOAT_EQ(group->Right_Angular_Drag, 0);
    EXPECT_NEAR(right->This_Rigidbody->maxAngularSpeed(), kTopSpin, 1e-3f);
}

} // namespace
