// Joints: hinge springs, limits and motors, breaking, fixed joints, the jointed pair not colliding, and the
// running-gear slider (a sprung travel axis and a free spin axis on a configurable joint).

#include "engine/physics/Joint.h"

#include "PhysicsFixture.h"
#include "engine/scene/ComponentRegistry.h"

#include <cmath>
#include <limits>

namespace Brackenfold::Engine::Testing {
namespace {

class BreakProbe : public Component, public ContactListener {
    OAKRUN_COMPONENT(BreakProbe, Component)
public:
    std::vector<float> calls;
    void onJointBroken(float breakForce) override { calls.push_back(breakForce); }
};

class Joints : public PhysicsFixture {
protected:
    // A box body of the given size and mass.
    Body& block(const std::string& name, const Vec3& position, const Vec3& size, float mass) {
        Node& n = object(name, position);
        shapeOn<BoxShape>(n).setSize(size);
        return bodyOn(n, mass);
    }
    template <class J> J& jointOn(Body& body, Body* connected = nullptr) {
        J& j = *body.node().add<J>();
        j.connectedBody = connected;
        return j;
    }
};

// A 1 m cube of 10 kg (inertia 1.67 kg m² about each axis) hinged to the world about the vertical axis.
// The weak spring runs on the library's own spring, the stiff one as a soft lock; both settle on the target.
TEST_F(Joints, HingeSpringSettlesAtItsTargetAndFollowsATargetWrittenEveryFrame) {
    struct Case {
        float spring, damper;
    } cases[] = {{5, 0.5f}, {500, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "spring " << c.spring);
        Body& door = block("Door" + std::to_string(c.spring), {}, {1, 1, 1}, 10);
        HingeJoint& hinge = jointOn<HingeJoint>(door);
        hinge.axis = Vec3::up();
        hinge.useSpring = true;
        hinge.spring = c.spring;
        hinge.damper = c.damper;
        hinge.targetAngle = 30;
        steps(180);
        EXPECT_NEAR(hinge.angle(), 30, 0.5f);
        EXPECT_NEAR(door.rotation().eulerAngles().y, 30, 0.5f); // positive: clockwise seen from above
        EXPECT_NEAR(hinge.angularSpeed(), 0, 1);
        // Steering: the target moves 30°/s to -30°, written every frame; the joint follows close behind.
        float worst = 0;
        for (int i = 0; i < 120; ++i) {
            hinge.targetAngle = 30 - 60 * (i + 1) / 120.0f;
            steps(1);
            worst = std::max(worst, std::fabs(hinge.angle() - hinge.targetAngle));
        }
        EXPECT_LT(worst, c.spring > 100 ? 2.0f : 8.0f);
        steps(180);
        EXPECT_NEAR(hinge.angle(), -30, 0.5f);
        EXPECT_LT(length(door.position()), 1e-3f); // the anchor holds
        scene->destroyNow(door.node());
    }
}

TEST_F(Joints, HingeLimitsStopAMotor) {
    Body& door = block("Door", {}, {1, 1, 1}, 10);
    HingeJoint& hinge = jointOn<HingeJoint>(door);
    hinge.axis = Vec3::up();
    hinge.useLimits = true;
    hinge.minAngle = -20;
    hinge.maxAngle = 45;
    hinge.useMotor = true;
    hinge.motorSpeed = 90;
    hinge.motorMaxTorque = 50;
    steps(120);
    EXPECT_NEAR(hinge.angle(), 45, 1);
    hinge.motorSpeed = -90;
    steps(120);
    EXPECT_NEAR(hinge.angle(), -20, 1);
    // A stiff spring (a soft lock) whose target lies past a limit rests on the limit, and leaves it when the
    // target comes back inside.
    hinge.useMotor = false;
    hinge.useSpring = true;
    hinge.spring = 500;
    hinge.damper = 20;
    hinge.targetAngle = 60;
    steps(120);
    EXPECT_NEAR(hinge.angle(), 45, 1);
    hinge.targetAngle = 10;
    steps(120);
    EXPECT_NEAR(hinge.angle(), 10, 0.5f);
}

// The motor's torque limit is a torque (N·m), not an impulse per step: 20 N·m on 1.67 kg m² accelerates at
// 12 rad/s² until the motor's speed is reached, which it then holds.
TEST_F(Joints, HingeMotorReachesItsSpeedWithItsTorque) {
    Body& wheel = block("Wheel", {}, {1, 1, 1}, 10);
    HingeJoint& hinge = jointOn<HingeJoint>(wheel);
    hinge.axis = Vec3::right();
    hinge.useMotor = true;
    hinge.motorSpeed = 180;
    hinge.motorMaxTorque = 20;
    steps(6); // 0.1 s
    const float inertia = 10 * (1 + 1) / 12.0f;
    EXPECT_NEAR(hinge.angularSpeed(), 20 / inertia * 0.1f * 57.29578f, 5);
    EXPECT_NEAR(wheel.angularVelocity().x, 20 / inertia * 0.1f, 0.1f); // positive about +X
    steps(60);
    EXPECT_NEAR(hinge.angularSpeed(), 180, 2);
    EXPECT_NEAR(wheel.angularVelocity().x, 3.14159f, 0.03f);
}

// A 10 kg block hangs from the world under g = 10: its joint carries 100 N (and, with the anchor 1 m to the
// side, 100 N·m). Below the break value it holds; above it breaks in the first step, leaves the world and
// tells the components of its object once, after the step.
TEST_F(Joints, JointBreaksAboveItsBreakForceOrTorqueAndNotBelow) {
    world().setGravity({0, -10, 0});
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float breakForce, breakTorque;
        Vec3 anchor;
        bool breaks;
    } cases[] = {
        {150, inf, {}, false},         {50, inf, {}, true},           {90, inf, {}, true},
        {inf, 150, {}, false},         {inf, 150, {-1, 0, 0}, false}, {inf, 50, {-1, 0, 0}, true},
        {150, 150, {-1, 0, 0}, false},
    };
    // Held by a heavy body that does not move (the library measures torques about the anchor between two
    // bodies; against the world it lets the linear rows act at the centre of mass).
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "force " << c.breakForce << " torque " << c.breakTorque);
        Body& post = block("Post" + std::to_string(index), {0, 0, 5}, {0.2f, 0.2f, 0.2f}, 1e5f);
        post.setLocks(LockAll);
        post.setUseGravity(false);
        Body& weight = block("Weight" + std::to_string(index++), {}, {2, 0.2f, 0.2f}, 10);
        weight.setSolverIterations(60); // a lever on a light body: the coupled rows need many passes
        BreakProbe& probe = *weight.node().add<BreakProbe>();
        FixedJoint& joint = jointOn<FixedJoint>(weight, &post);
        joint.anchor = c.anchor;
        joint.breakForce = c.breakForce;
        joint.breakTorque = c.breakTorque;
        steps(1);
        EXPECT_EQ(joint.isBroken(), c.breaks);
        EXPECT_EQ(probe.calls.size(), c.breaks ? 1u : 0u);
        if (c.breaks) {
            if (!probe.calls.empty()) {
                EXPECT_EQ(probe.calls.front(), c.breakForce);
            }
        } else {
            EXPECT_NEAR(joint.currentForce().y, 100, 2);
        }
        steps(30);
        EXPECT_EQ(probe.calls.size(), c.breaks ? 1u : 0u); // once
        if (c.breaks) {
            EXPECT_LT(weight.position().y, -1.0f); // out of the world: it falls
            EXPECT_FALSE(joint.isInWorld());
        } else {
            EXPECT_NEAR(weight.position().y, 0, 2e-3f);
        }
        scene->destroyNow(weight.node());
        scene->destroyNow(post.node());
    }
}

TEST_F(Joints, FixedJointHoldsTwoBodiesTogether) {
    Body& a = block("A", {}, {1, 1, 1}, 2);
    Body& b = block("B", {1.5f, 0, 0}, {1, 1, 1}, 1);
    jointOn<FixedJoint>(b, &a).anchor = {-0.75f, 0, 0};
    a.setVelocity({3, 0, 0});
    a.setAngularVelocity({0, 2, 1});
    steps(60);
    const Vec3 offset = inverse(a.rotation()) * (b.position() - a.position());
    EXPECT_TRUE(approxEqual(offset, Vec3{1.5f, 0, 0}, 5e-3f))
        << offset.x << " " << offset.y << " " << offset.z;
    EXPECT_LT(angleBetween(a.rotation(), b.rotation()), 0.5f);
    EXPECT_GT(length(a.position()), 1); // they moved, as one
}

// Two overlapping boxes: jointed, they neither push apart nor report a contact; with enableCollision they do.
TEST_F(Joints, JointedBodiesDoNotCollideUnlessAllowed) {
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        const std::string tag = allow ? "1" : "0";
        Body& a = block("A" + tag, {0, 10.0f * allow, 0}, {1, 1, 1}, 1);
        Body& b = block("B" + tag, {0.5f, 10.0f * allow, 0}, {1, 1, 1}, 1);
        ContactProbe& probe = *b.node().add<ContactProbe>();
        ConfigurableJoint& j = jointOn<ConfigurableJoint>(b, &a);
        j.linearX.motion = AxisMotion::Free; // they may slide apart along X
        j.enableCollision = allow;
        steps(30);
        EXPECT_EQ(probe.collisions.empty(), !allow);
        const float apart = b.position().x - a.position().x;
        if (allow)
            EXPECT_GT(apart, 0.9f);
        else
            EXPECT_NEAR(apart, 0.5f, 1e-4f);
    }
}

// Running gear: a 1000 kg hull on four 30 kg wheels, each on a configurable joint (travel along the joint's
// X, world up, sprung at 275 kN/m and 6.1 kN·s/m as a soft lock; spin about the axle free; the rest locked).
// The hull settles at the deflection the springs predict and no joint opens.
TEST_F(Joints, SprungTravelAxisSettlesAtTheSpringsDeflection) {
    world().setGravity({0, -9.81f, 0});
    wall("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Body& hull = block("Hull", {0, 1, 0}, {2, 0.5f, 4}, 1000);
    hull.setSolverIterations(14);
    std::vector<ConfigurableJoint*> joints;
    for (float x : {-1.2f, 1.2f})
        for (float z : {-1.5f, 1.5f}) {
            Body& wheel = ball("Wheel" + std::to_string(joints.size()), {x, 0.3f, z}, 0.3f, 30);
            wheel.setSolverIterations(14);
            ConfigurableJoint& j = jointOn<ConfigurableJoint>(wheel, &hull);
            j.axis = Vec3::up();
            j.secondaryAxis = Vec3::right();
            j.linearX.spring = 275000;
            j.linearX.damper = 6100;
            j.angularY.motion = AxisMotion::Free;
            joints.push_back(&j);
        }
    const float predicted = 1000 * 9.81f / (4 * 275000.0f); // 8.9 mm
    float worstGap = 0;
    for (int i = 0; i < 120; ++i) {
        steps(1);
        for (ConfigurableJoint* j : joints)
            worstGap = std::max({worstGap, std::fabs(j->position(1)), std::fabs(j->position(2))});
    }
    for (ConfigurableJoint* j : joints) {
        EXPECT_NEAR(j->position(0), predicted, 0.03f * predicted); // the wheel rises against the hull
        EXPECT_NEAR(j->angle(0), 0, 0.2f);
        EXPECT_NEAR(j->angle(2), 0, 0.2f);
    }
    EXPECT_LT(worstGap, 0.005f);
    EXPECT_NEAR(hull.position().y, 1 - predicted, 2e-3f);
}

// A stiff sprung axis that also has limits: the soft lock carries the spring, a second set of rows the
// limits. 10 kg on 100 kN/m rests 1 mm down; pushed with 20 kN it would go 0.2 m, the limit stops it at 5 cm.
TEST_F(Joints, SprungAxisWithLimitsStopsAtTheLimit) {
    world().setGravity({0, -10, 0});
    Body& weight = block("Weight", {}, {0.3f, 0.3f, 0.3f}, 10);
    ConfigurableJoint& j = jointOn<ConfigurableJoint>(weight);
    j.axis = Vec3::up();
    j.linearX.motion = AxisMotion::Limited;
    j.linearX.lower = -0.05f;
    j.linearX.upper = 0.05f;
    j.linearX.spring = 100000;
    j.linearX.damper = 1000;
    steps(60);
    EXPECT_NEAR(j.position(0), -0.001f, 5e-5f);
    for (int i = 0; i < 60; ++i) {
        weight.applyForce({0, -20000, 0});
        steps(1);
    }
    EXPECT_NEAR(j.position(0), -0.05f, 2e-3f);
    steps(60);
    EXPECT_NEAR(j.position(0), -0.001f, 1e-4f);
}

// A wheel held to the world by the same joint, under gravity: a torque about the axle spins it freely through
// several turns, the locked axes hold.
TEST_F(Joints, FreeSpinAxisTurnsUnderTorqueWhileTheLockedAxesHold) {
    world().setGravity({0, -9.81f, 0});
    Body& wheel = ball("Wheel", {0, 2, 0}, 0.3f, 30);
    ConfigurableJoint& j = jointOn<ConfigurableJoint>(wheel);
    j.axis = Vec3::up();
    j.secondaryAxis = Vec3::right();
    j.angularY.motion = AxisMotion::Free;
    const float inertia = 0.4f * 30 * 0.3f * 0.3f;
    float worstDrift = 0;
    for (int i = 0; i < 60; ++i) {
        wheel.applyTorque({10, 0, 0});
        wheel.applyTorque({0, 50, 50}); // held by the locked turns
        steps(1);
        worstDrift = std::max(worstDrift, length(wheel.position() - Vec3{0, 2, 0}));
    }
    EXPECT_NEAR(wheel.angularVelocity().x, 10 / inertia, 0.02f * 10 / inertia);
    EXPECT_NEAR(wheel.angularVelocity().y, 0, 0.05f);
    EXPECT_NEAR(wheel.angularVelocity().z, 0, 0.05f);
    EXPECT_LT(worstDrift, 1e-3f);
}

// Motors on a configurable joint push in the positive sense of their axis: a slider along the joint's X
// (world up) and a wheel's drive about its axle (the joint's Y, world right).
TEST_F(Joints, ConfigurableMotorsDriveInThePositiveSenseOfTheirAxes) {
    Body& slider = block("Slider", {}, {0.5f, 0.5f, 0.5f}, 10);
    ConfigurableJoint& s = jointOn<ConfigurableJoint>(slider);
    s.axis = Vec3::up();
    s.linearX.motion = AxisMotion::Limited;
    s.linearX.lower = -1;
    s.linearX.upper = 0.5f;
    s.linearX.motor = true;
    s.linearX.motorSpeed = 1;
    s.linearX.motorMaxForce = 1000;
    Body& wheel = ball("Wheel", {5, 0, 0}, 0.3f, 30);
    ConfigurableJoint& w = jointOn<ConfigurableJoint>(wheel);
    w.axis = Vec3::up();
    w.secondaryAxis = Vec3::right();
    w.angularY.motion = AxisMotion::Free;
    w.angularY.motor = true;
    w.angularY.motorSpeed = 360;
    w.angularY.motorMaxForce = 100;
    steps(15);
    EXPECT_NEAR(slider.velocity().y, 1, 0.02f);
    EXPECT_NEAR(s.position(0), 0.25f, 0.03f);
    EXPECT_NEAR(wheel.angularVelocity().x, 6.2832f, 0.05f);
    steps(30);
    EXPECT_NEAR(s.position(0), 0.5f, 0.01f); // stopped at the upper limit
    EXPECT_NEAR(slider.position().y, 0.5f, 0.01f);
}

// A loose track: a hinge on one piece, anchored at its front end, connected to the next piece whose
// rear end sits there. The anchor on the connected piece is that world point at creation; it keeps joining
// the two ends while the chain swings.
TEST_F(Joints, HingeAnchorOnTheConnectedBodyIsTheAnchorsWorldPointAtCreation) {
    world().setGravity({0, -10, 0});
    Body& first = block("Piece1", {0, 0, 0}, {0.6f, 0.08f, 0.3f}, 30);
    Body& second = block("Piece2", {0, 0, 0.3f}, {0.6f, 0.08f, 0.3f}, 30);
    HingeJoint& link = jointOn<HingeJoint>(first, &second);
    link.anchor = {0, 0, 0.15f};
    link.axis = Vec3::right();
    link.breakForce = 100000;
    jointOn<HingeJoint>(second).anchor = {0, 0, 0.15f}; // the chain hangs from the world at its far end
    scene->find("Piece2")->get<HingeJoint>()->axis = Vec3::right();
    float worst = 0;
    for (int i = 0; i < 90; ++i) {
        steps(1);
        const Vec3 a = first.transform().transformPoint({0, 0, 0.15f});
        const Vec3 b = second.transform().transformPoint({0, 0, -0.15f});
        worst = std::max(worst, length(a - b));
        if (i == 4) {
            EXPECT_LT(worst, 1e-3f); // the frames coincide where the joint was made
        }
    }
    // Whipping at up to about 10 rad/s the velocity-level rows drift (about ω²·r·h² a step, corrected by
    // ERP 0.2 a step): centimetres, not decimetres. See ARCHITECTURE.md "Joints".
    EXPECT_LT(worst, 0.03f);
    EXPECT_LT(first.position().y, -0.1f); // it swung down
    EXPECT_FALSE(link.isBroken());
}

// A joint waits for its bodies: with the connected body disabled it leaves the world, and it comes back where
// it was taken when the body returns; with the connected body destroyed it stays out.
TEST_F(Joints, JointFollowsItsBodiesInAndOutOfTheWorld) {
    Body& a = block("A", {}, {1, 1, 1}, 1);
    Body& b = block("B", {2, 0, 0}, {1, 1, 1}, 1);
    FixedJoint& j = jointOn<FixedJoint>(b, &a);
    EXPECT_FALSE(j.isInWorld()); // made before the next step
    steps(1);
    EXPECT_TRUE(j.isInWorld());
    a.setEnabled(false);
    EXPECT_FALSE(j.isInWorld());
    b.setVelocity({0, 1, 0});
    steps(30);
    EXPECT_GT(b.position().y, 0.4f); // free
    a.setEnabled(true);
    steps(1);
    EXPECT_TRUE(j.isInWorld());
    b.setVelocity({});
    steps(60);
    const Vec3 offset = inverse(a.rotation()) * (b.position() - a.position());
    EXPECT_TRUE(approxEqual(offset, Vec3{2, 0, 0}, 1e-2f)) << offset.x << " " << offset.y << " " << offset.z;
    scene->destroyNow(a.node());
    steps(2);
    EXPECT_FALSE(j.isInWorld());
    EXPECT_FALSE(j.isBroken());
}

TEST_F(Joints, JointClassesAreRegistered) {
    ComponentRegistry registry;
    registerPhysicsComponents(registry);
    for (const char* name : {"FixedJoint", "HingeJoint", "ConfigurableJoint"})
        EXPECT_NE(registry.find(name), nullptr) << name;
}

// A wheel's cap and torque about its free axle are solved with its joint. The rig: a 30 kg wheel hinged to
// the world about world X, with a 10 kg weight fixed to it 0.5 m out along Z, under g = 10: the weight's 50
// N·m about the axle (varying as it goes round) reaches the wheel only inside the solver, through the fixed
// joint.
class Axle : public Joints {
protected:
    Axle() {
        world().setGravity({0, -10, 0});
        wheel = &ball("Wheel", {0, 2, 0}, 0.3f, 30);
        jointOn<HingeJoint>(*wheel); // about the wheel's X, world X; free, the rest locked
        Body& weight = ball("Weight", {0, 2, 0.5f}, 0.1f, 10);
        jointOn<FixedJoint>(weight, wheel);
    }
    // Steps with the wheel given its cap, drag and axle torque every step, as a drive wheel is.
    template <class F> void drive(int n, float cap, float drag, float torque, F&& each) {
        for (int i = 0; i < n; ++i) {
            wheel->setMaxAngularSpeed(cap);
            wheel->setAngularDrag(drag);
            wheel->applyTorque({torque, 0, 0});
            steps(1);
            each();
        }
    }
    Body* wheel = nullptr;
};

// A cap of 0, or an infinite angular drag, holds the loaded wheel still (the weight does not swing down).
TEST_F(Axle, ZeroCapOrInfiniteDragHoldsTheWheelAgainstItsLoad) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float cap, drag;
    } cases[] = {{"cap 0", 0, 0}, {"infinite drag", 50, inf}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float fastest = 0;
        drive(120, c.cap, c.drag, 0,
              [&] { fastest = std::max(fastest, std::fabs(wheel->angularVelocity().x)); });
        EXPECT_LT(fastest, 1e-3f);
        EXPECT_LT(length(wheel->rotation() * Vec3::forward() - Vec3::forward()), 1e-3f)
            << "it has not turned";
    }
}

// A torque about the axle drives the wheel up to the cap in its own sense and no further, whether the load
// holds it back or pushes it on.
TEST_F(Axle, TorqueDrivesTheWheelToItsCapAndTheCapHoldsWhateverTheLoad) {
    float slowest = 1e9f, fastest = 0;
    drive(30, 3, 0, -100, [] {});
    drive(180, 3, 0, -100, [&] { // three seconds: the weight goes round 1.4 times
        slowest = std::min(slowest, -wheel->angularVelocity().x);
        fastest = std::max(fastest, -wheel->angularVelocity().x);
    });
    EXPECT_GT(slowest, 2.97f) << "100 N·m beats the 50 N·m load on the way up";
    EXPECT_LT(fastest, 3.0f + 1e-3f) << "the cap holds while the load pushes on";
}

// A hinge whose body leaves the world and comes back is made again with its locked axes.
TEST_F(Joints, HingeRemadeKeepsItsLockedAxes) {
    Body& a = block("A", {}, {1, 1, 1}, 1);
    a.setUseGravity(false);
    a.setKinematic(true);
    Body& b = block("B", {2, 0, 0}, {1, 1, 1}, 1);
    b.setUseGravity(false);
    HingeJoint& j = jointOn<HingeJoint>(b, &a);
    j.axis = {0, 1, 0};
    steps(5);
    b.setEnabled(false);
    steps(1);
    b.setEnabled(true);
    steps(1);
    b.setAngularVelocity({3, 0, 0}); // about a locked axis
    steps(30);
    EXPECT_LT(std::fabs(b.angularVelocity().x), 0.2f);
    const Vec3 offset = b.position() - a.position();
    EXPECT_TRUE(approxEqual(offset, Vec3{2, 0, 0}, 2e-2f)) << offset.x << " " << offset.y << " " << offset.z;
}

} // namespace
} // namespace Brackenfold::Engine::Testing
