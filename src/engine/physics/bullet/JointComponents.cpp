// The joints on the library: registration, and the angles, positions and reactions read from the
// constraint.

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Joint.h"
#include "engine/physics/bullet/BulletState.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Engine {

using detail::fromBt;

namespace {
constexpr float kDegrees = 57.29577951f;
}

Joint::Joint() = default;
Joint::~Joint() {
    // Freed without its disabled call (a scene dropped without unloading): leave the world tidy.
    if (state_ && state_->world) state_->world->removeJoint(*this);
}

// Searches this node first, then each ancestor up to the root, so the nearest Body wins; null when
// there is none, and captureJoint then warns and leaves the joint without a constraint.
Body* Joint::ownBody() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& c : t->node().components())
            if (auto* b = dynamic_cast<Body*>(c.get())) return b;
    return nullptr;
}

void Joint::onEnabled() {
    BulletWorld* world = BulletWorld::of(*this);
    if (!world) {
        log().warning("Joint on '" + node().path() + "' needs the Bullet physics world; disabled.");
        setEnabled(false);
        return;
    }
    if (broken_) return; // a broken joint stays broken
    world->addJoint(*this);
}

void Joint::onDisabled() {
    if (state_ && state_->world) state_->world->removeJoint(*this);
    // Dropped only after removeJoint: the state owns the constraint and the feedback struct that
    // the library writes to.
    state_.reset();
}

bool Joint::isInWorld() const {
    // State alone is not enough: `main` stays null while makeJoint waits for a body to enter the
    // world.
    return state_ && state_->main;
}

void Joint::rebuild() {
    if (state_ && state_->world) state_->world->rebuildJoint(*this);
}

Vec3 Joint::currentForce() const {
    if (!state_) return {};
    // Body B is the joint's own body (see makeJoint); unmakeJoint zeroes the feedback.
    return fromBt(state_->feedback.m_appliedForceBodyB);
}

Vec3 Joint::currentTorque() const {
    if (!state_) return {};
    return fromBt(state_->feedback.m_appliedTorqueBodyB);
}

void Joint::describeAxes(JointAxis (&out)[6]) const {
    for (JointAxis& a : out)
        a = JointAxis{};
}

void FixedJoint::describeAxes(JointAxis (&out)[6]) const {
    Joint::describeAxes(out);
}

void HingeJoint::describeAxes(JointAxis (&out)[6]) const {
    Joint::describeAxes(out);
    // Entries 0 to 2 are linear and 3 to 5 angular, so 3 is the turn about the joint frame's X,
    // which runs along `axis`.
    JointAxis& x = out[3];
    x.motion = useLimits ? AxisMotion::Limited : AxisMotion::Free;
    x.lower = minAngle;
    x.upper = maxAngle;
    // configureJoint tells a sprung axis by its numbers alone, so the values are passed on only
    // when the spring is switched on.
    if (useSpring) {
        x.spring = spring;
        x.damper = damper;
        x.target = targetAngle;
    }
    x.motor = useMotor;
    x.motorSpeed = motorSpeed;
    x.motorMaxForce = motorMaxTorque;
}

float HingeJoint::angle() const {
    if (!state_ || !state_->main) return 0;
    // Brings the cached angles up to the bodies' present poses before one is read.
    state_->main->calculateTransforms();
    return -state_->main->getAngle(0) * kDegrees; // the library measures the other way round
}

float HingeJoint::angularSpeed() const {
    if (!state_ || !state_->main) return 0;
    const btGeneric6DofSpring2Constraint& c = *state_->main;
    const btVector3 w = c.getRigidBodyB().getAngularVelocity() - c.getRigidBodyA().getAngularVelocity();
    // Refreshes the axis that getAxis returns below. The spin is own body minus connected body, so
    // unlike angle() it needs no negation: 1 rad/s reads as about 57.3.
    state_->main->calculateTransforms();
    return w.dot(c.getAxis(0)) * kDegrees;
}

void ConfigurableJoint::describeAxes(JointAxis (&out)[6]) const {
    out[0] = linearX;
    out[1] = linearY;
    out[2] = linearZ;
    out[3] = angularX;
    out[4] = angularY;
    out[5] = angularZ;
}

float ConfigurableJoint::position(int jointAxis) const {
    // Anything but 0, 1 or 2 gives 0, which a caller cannot tell from a joint at rest.
    if (!state_ || !state_->main || jointAxis < 0 || jointAxis > 2) return 0;
    state_->main->calculateTransforms();
    return state_->main->getRelativePivotPosition(jointAxis);
}

float ConfigurableJoint::angle(int jointAxis) const {
    // Here 0 to 2 mean angularX to angularZ, not the 3 to 5 of describeAxes.
    if (!state_ || !state_->main || jointAxis < 0 || jointAxis > 2) return 0;
    state_->main->calculateTransforms();
    return -state_->main->getAngle(jointAxis) * kDegrees; // the library measures the other way round
}

} // namespace Brackenfold::Engine
