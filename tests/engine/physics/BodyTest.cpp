// Rigid bodies without contacts: gravity, the step order (forces, drag, angular cap, locks), the push modes,
// the centre of mass, and how a body and its object's placement follow each other.

#include "PhysicsFixture.h"

#include <cmath>
#include <limits>

namespace Brackenfold::Engine::Testing {
namespace {

using BodyMotion = PhysicsFixture;

TEST_F(BodyMotion, FallsUnderGravityAsSemiImplicitEuler) {
    world().setGravity({0, -10, 0});
    Body* falling[] = {&ball("Ball", {0, 100, 0}),
                       &bodyOn(object("Bare", {5, 100, 0}))}; // the second has no collider
    steps(60);
    // Velocity first, then position: after n steps the drop is g h² n(n+1)/2, close to ½gt².
    const float n = 60, h = kStep;
    const float expectedDrop = 10 * h * h * n * (n + 1) / 2;
    for (Body* b : falling) {
        SCOPED_TRACE(b->node().name());
        EXPECT_NEAR(100 - b->position().y, expectedDrop, 1e-3f);
        EXPECT_NEAR(100 - b->position().y, 0.5f * 10 * 1 * 1, 0.1f);
        EXPECT_NEAR(b->velocity().y, -10, 1e-3f);
        EXPECT_NEAR(length(b->angularVelocity()), 0, 1e-6f);
    }
}

TEST_F(BodyMotion, BodyWithoutGravityKeepsItsVelocityAndIgnoresWorldGravity) {
    world().setGravity({0, -10, 0});
    Body& b = ball("Ball", {});
    b.setUseGravity(false);
    b.setVelocity({1, 0, 0});
    steps(30);
    EXPECT_NEAR(b.velocity().y, 0, 1e-6f);
    EXPECT_NEAR(b.position().x, 0.5f, 1e-4f);
}

// One step from a known velocity: the drag rule velocity × exp(−drag × h), applied after the forces of the
// step. It stays proportional however strong the drag: 60 and 150 per second still differ.
TEST_F(BodyMotion, DragScalesVelocityAfterTheStepsForces) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float drag;
        float pushedBy; // Δv from a force applied in the same step
        float expected;
    } cases[] = {
        {0, 0, 10},  {30, 0, 6.0653f}, {60, 0, 3.6788f}, {150, 0, 0.8208f},
        {inf, 0, 0}, {30, 2, 7.2784f}, // (10 + 2) × e^-0.5: the force counts before drag
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "drag " << c.drag << " push " << c.pushedBy);
        Body& b = ball("Ball" + std::to_string(c.drag), {0, 0, 0});
        b.setLinearDrag(c.drag);
        b.setAngularDrag(c.drag);
        b.setVelocity({10, 0, 0});
        b.setAngularVelocity({0, 10, 0});
        b.applyForce({c.pushedBy / kStep, 0, 0}, Push::MassFreeForce);
        b.applyTorque({0, c.pushedBy, 0}, Push::MassFreeImpulse);
        steps(1);
        EXPECT_NEAR(b.velocity().x, c.expected, 1e-4f);
        EXPECT_NEAR(b.angularVelocity().y, c.expected, 1e-4f);
        scene->destroyNow(b.node());
    }
}

// The cap comes after drag and after the step's torques.
TEST_F(BodyMotion, AngularSpeedIsCappedAfterDragAndTorque) {
    struct Case {
        float start, drag, cap, torqueImpulse, expected;
    } cases[] = {
        {20, 0, 5, 0, 5},         // capped
        {4, 0, 5, 0, 4},          // under the cap: untouched
        {20, 30, 15, 0, 12.131f}, // drag takes it to 12.1 first, which is under 15
        {20, 30, 5, 0, 5},        // drag, then cap (cap first would give 3.0)
        {0, 0, 5, 100, 5},        // the torque of this step is capped as well
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " drag " << c.drag << " cap " << c.cap);
        Body& b = ball("Wheel", {});
        b.setAngularDrag(c.drag);
        b.setMaxAngularSpeed(c.cap);
        b.setAngularVelocity(normalized(Vec3{1, 2, 0}) * c.start);
        b.applyTorque(normalized(Vec3{1, 2, 0}) * c.torqueImpulse, Push::MassFreeImpulse);
        steps(1);
        EXPECT_NEAR(length(b.angularVelocity()), c.expected, 1e-3f);
        // The cap keeps the direction.
        EXPECT_NEAR(angleBetween(b.angularVelocity(), Vec3{1, 2, 0}), 0, 0.01f);
        scene->destroyNow(b.node());
    }
}

// Mass 2, sphere radius 0.5: inertia 2/5 m r² = 0.2. Each case should give 1 m/s (1 rad/s) after one step.
TEST_F(BodyMotion, PushModesDivideByMassOrNotAndActOverTheStepOrAtOnce) {
    struct Case {
        Push mode;
        float linear, angular;
    } cases[] = {
        {Push::Force, 2 * 60, 0.2f * 60},
        {Push::Impulse, 2, 0.2f},
        {Push::MassFreeForce, 60, 60},
        {Push::MassFreeImpulse, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Body& b = ball("Ball", {}, 0.5f, 2);
        b.applyForce({c.linear, 0, 0}, c.mode);
        b.applyTorque({0, 0, c.angular}, c.mode);
        steps(1);
        EXPECT_NEAR(b.velocity().x, 1, 1e-4f);
        EXPECT_NEAR(b.angularVelocity().z, 1, 1e-3f);
        steps(1); // applied pushes are used up by the step
        EXPECT_NEAR(b.velocity().x, 1, 1e-4f);
        EXPECT_NEAR(b.angularVelocity().z, 1, 1e-3f);
        scene->destroyNow(b.node());
    }
}

TEST_F(BodyMotion, LocalTorqueTurnsAboutTheBodysOwnAxes) {
    Body& b = ball("Ball", {}, 0.5f, 2);
    b.node().transform().setRotation(Quat::angleAxis(90, Vec3::up())); // its forward is world right
    b.applyLocalTorque({0, 0, 1}, Push::MassFreeImpulse);
    steps(1);
    EXPECT_NEAR(b.angularVelocity().x, 1, 1e-3f);
    EXPECT_NEAR(b.angularVelocity().z, 0, 1e-3f);
}

TEST_F(BodyMotion, LockedPositionStaysWhilePushedAndOtherAxesMove) {
    Body& b = ball("Ball", {3, 0, 0});
    b.setLocks(LockMoveX);
    b.setVelocity({5, 0, 0}); // a locked component is held at zero
    EXPECT_EQ(b.velocity().x, 0);
    for (int i = 0; i < 30; ++i) {
        b.applyForce({100, 0, 100});
        b.applyForceAt({0, 0, 50}, b.position() + Vec3{0, 1, 0});
        steps(1);
    }
    EXPECT_EQ(b.position().x, 3);
    EXPECT_EQ(b.velocity().x, 0);
    EXPECT_GT(b.position().z, 1);
}

TEST_F(BodyMotion, LockedTurnAxesHoldAndEachWriteReplacesTheSet) {
    Body& b = ball("Ball", {});
    b.setLocks(LockTurnY | LockMoveY);
    b.applyTorque({1, 1, 1}, Push::MassFreeImpulse);
    b.applyForce({0, 1, 0}, Push::MassFreeImpulse);
    steps(5);
    EXPECT_EQ(b.angularVelocity().y, 0);
    EXPECT_NEAR(b.angularVelocity().x, 1, 1e-4f);
    EXPECT_EQ(b.velocity().y, 0);

    b.setLocks(LockTurnX); // Y is free again, X is held from now on
    EXPECT_EQ(b.angularVelocity().x, 0);
    b.applyTorque({1, 1, 1}, Push::MassFreeImpulse);
    steps(1);
    EXPECT_EQ(b.angularVelocity().x, 0);
    EXPECT_NEAR(b.angularVelocity().y, 1, 1e-4f);
    EXPECT_NEAR(b.angularVelocity().z, 2, 1e-4f);
}

TEST_F(BodyMotion, CentreOfMassFollowsTheCollidersUntilItIsSet) {
    Node& root = object("Dumbbell", {});
    Body& b = bodyOn(root, 2);
    shapeOn<BoxShape>(root);                              // unit box at the origin
    shapeOn<BoxShape>(object("Right", {2, 0, 0}, &root)); // unit box two metres right
    shapeOn<SphereShape>(object("Tiny", {0, 0, 4}, &root)).setRadius(0.01f);
    steps(1);
    EXPECT_NEAR(b.centreOfMass().x, 1, 1e-3f);
    EXPECT_NEAR(b.centreOfMass().z, 0, 1e-3f);

    b.setCentreOfMass({0, -0.5f, 0});
    shapeOn<BoxShape>(object("Far", {0, 0, 6}, &root)).setSize({3, 3, 3}); // would move a derived centre
    steps(1);
    EXPECT_EQ(b.centreOfMass(), (Vec3{0, -0.5f, 0}));
    EXPECT_TRUE(approxEqual(b.worldCentreOfMass(), Vec3{0, -0.5f, 0}, 1e-3f));
}

// A push through the centre of mass moves without turning; the same push at the object's origin turns it.
TEST_F(BodyMotion, PushThroughTheCentreOfMassDoesNotTurn) {
    Node& n = object("Hull", {});
    shapeOn<BoxShape>(n).setSize({4, 1, 2});
    Body& b = bodyOn(n, 10);
    b.setCentreOfMass({1, 0, 0});
    steps(1);
    b.applyForceAt({0, 10, 0}, b.worldCentreOfMass(), Push::Impulse);
    steps(1);
    EXPECT_NEAR(length(b.angularVelocity()), 0, 1e-5f);
    EXPECT_NEAR(b.velocity().y, 1, 1e-4f);

    b.setVelocity({});
    b.applyForceAt({0, 10, 0}, b.position(), Push::Impulse); // one metre left of the centre
    steps(1);
    EXPECT_GT(std::fabs(b.angularVelocity().z), 0.1f);
    // Lifting the left of the centre rolls the body clockwise seen from behind: negative about Z.
    EXPECT_LT(b.angularVelocity().z, 0);
}

TEST_F(BodyMotion, WritingThePlacementMovesTheBodyAndKeepsItsVelocity) {
    Body& b = ball("Ball", {});
    b.setVelocity({1, 0, 0});
    steps(1);
    b.node().transform().setPosition({10, 5, 0});
    steps(1);
    EXPECT_NEAR(b.position().x, 10 + kStep, 1e-4f);
    EXPECT_NEAR(b.position().y, 5, 1e-5f);
    b.setPosition({-3, 0, 0});
    steps(1);
    EXPECT_NEAR(b.position().x, -3 + kStep, 1e-4f);
}

// A body below another body: each follows its own simulation, the child is not dragged twice.
TEST_F(BodyMotion, BodyBelowAnotherBodyFollowsItsOwnMotion) {
    world().setGravity({0, -10, 0});
    Body& hull = ball("Hull", {0, 50, 0});
    Node& wheelNode = object("Wheel", {0, 49, 0}, &hull.node());
    shapeOn<SphereShape>(wheelNode).setRadius(0.25f);
    Body& wheel = bodyOn(wheelNode);
    wheel.setVelocity({2, 0, 0});
    steps(30);
    EXPECT_NEAR(wheel.position().x, 2 * 30 * kStep, 1e-3f);
    EXPECT_NEAR(hull.position().y - wheel.position().y, 1, 1e-3f);
    EXPECT_NEAR(hull.position().x, 0, 1e-5f);
}

TEST_F(BodyMotion, KinematicBodyFollowsItsObjectAndIgnoresForces) {
    world().setGravity({0, -10, 0});
    Body& b = ball("Lift", {});
    b.setKinematic(true);
    for (int i = 1; i <= 10; ++i) {
        b.applyForce({100, 0, 0});
        b.node().transform().setPosition({0, 0.1f * static_cast<float>(i), 0});
        steps(1);
    }
    EXPECT_NEAR(b.position().y, 1, 1e-5f);
    EXPECT_NEAR(b.position().x, 0, 1e-6f);
    EXPECT_NEAR(b.velocity().y, 0.1f / kStep, 1e-2f); // the library derives it from the move
}

TEST_F(BodyMotion, ComponentsNeedTheBulletWorld) {
    Runtime plain{{}};
    plain.log().setCapture(true);
    plain.log().setPrinting(false);
    plain.setPhysicsFactory([](Scene&) { return std::make_unique<PhysicsWorld>(); }); // the null world
    Scene& s = plain.newScene("Null");
    Body* b = s.createNode("Ball").add<Body>();
    EXPECT_FALSE(b->enabled());
    ASSERT_EQ(plain.log().lines().size(), 1u);
    EXPECT_NE(plain.log().lines().front().text.find("'Ball' needs the Bullet physics world"),
              std::string::npos);
}

} // namespace
} // namespace Brackenfold::Engine::Testing
