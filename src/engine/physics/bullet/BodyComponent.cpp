// Body on the library: its registration, and the velocities, pushes, locks, mass and sleep it reads and
// writes on its rigid body.

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/bullet/BulletState.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Engine {

using detail::fromBt;
using detail::toBt;

Body::Body() = default;
Body::~Body() {
    // Freed without its disabled call (a scene dropped without unloading): leave the world tidy.
    if (state_ && state_->world) state_->world->removeBody(*this);
}

void Body::onEnabled() {
    BulletWorld* world = BulletWorld::of(*this);
    if (!world) {
        log().warning("Body on '" + node().path() + "' needs the Bullet physics world; disabled.");
        setEnabled(false);
        return;
    }
    world->addBody(*this);
}

void Body::onDisabled() {
    // Removal comes before the reset because the world is reached through the state. Once the
    // state is gone, the setters only store their values and pushes are dropped.
    if (state_ && state_->world) state_->world->removeBody(*this);
    state_.reset();
}

void Body::setMass(float kg) {
    // The floor keeps the mass above zero, which the library would take as an immovable body: 0, a
    // negative value or NaN all store 1e-6.
    mass_ = kg > 1e-6f ? kg : 1e-6f;
    if (state_) {
        // The new mass is only flagged here, not written to the rigid body; angularVelocityChange
        // forces the update when it needs the result at once.
        state_->massDirty = true;
        state_->rigid->activate(true);
    }
}

// In the object's own axes. A centre set by hand wins; otherwise it is the one held in the state,
// or zero while there is no state.
Vec3 Body::centreOfMass() const {
    if (fixedCentre_) return centre_;
    return state_ ? state_->com : Vec3{};
}

void Body::setCentreOfMass(const Vec3& local) {
    fixedCentre_ = true;
    centre_ = local;
    if (state_) {
        state_->massDirty = true;
        state_->rigid->activate(true);
    }
}

void Body::resetCentreOfMass() {
    fixedCentre_ = false;
    if (state_) state_->massDirty = true;
}

Vec3 Body::worldCentreOfMass() const {
    return transform().position() + transform().rotation() * centreOfMass();
}

void Body::setLocks(int locks) {
    locks_ = locks & LockAll;
    if (!state_) return;
    btRigidBody& rb = *state_->rigid;
    detail::applyLocks(rb, locks_);
    // Motion already under way along a newly locked axis is cleared. The loop shifts the X bit by
    // 0, 1 and 2, so the three move bits must be adjacent in x, y, z order, and the three turn
    // bits likewise.
    Vec3 v = fromBt(rb.getLinearVelocity()), w = fromBt(rb.getAngularVelocity());
    for (int i = 0; i < 3; ++i) {
        if (locks_ & (LockMoveX << i)) v[i] = 0;
        if (locks_ & (LockTurnX << i)) w[i] = 0;
    }
    rb.setLinearVelocity(toBt(v));
    rb.setAngularVelocity(toBt(w));
    rb.activate(true);
}

void Body::setUseGravity(bool on) {
    useGravity_ = on;
    if (state_) state_->rigid->activate(true);
}

void Body::setKinematic(bool on) {
    // Setting the same value again returns here, which spares the world a needless rebuild.
    if (kinematic_ == on) return;
    kinematic_ = on;
    if (state_) {
        state_->compoundDirty = true; // kinematic and moving bodies are filed differently by the library
        state_->world->markDirty();
    }
}

Vec3 Body::velocity() const {
    return state_ ? fromBt(state_->rigid->getLinearVelocity()) : velocity_;
}

// Locked axes are zeroed before the value is stored or passed on: with only the bit LockMoveX << 1
// set, (3, -2, 1) becomes (3, 0, 1). The stored copy is what velocity() returns while there is no
// state.
void Body::setVelocity(const Vec3& v) {
    Vec3 held = v;
    for (int i = 0; i < 3; ++i)
        if (locks_ & (LockMoveX << i)) held[i] = 0;
    velocity_ = held;
    if (state_ && !kinematic_) {
        state_->rigid->setLinearVelocity(toBt(held));
        state_->rigid->activate(true);
    }
}

Vec3 Body::angularVelocity() const {
    return state_ ? fromBt(state_->rigid->getAngularVelocity()) : angularVelocity_;
}

void Body::setAngularVelocity(const Vec3& w) {
    Vec3 held = w;
    for (int i = 0; i < 3; ++i)
        if (locks_ & (LockTurnX << i)) held[i] = 0;
    angularVelocity_ = held;
    if (state_ && !kinematic_) {
        state_->rigid->setAngularVelocity(toBt(held));
        state_->rigid->activate(true);
    }
}

// Linear velocity is that of the centre of mass, so the turning part is taken from there: turning
// at (0, 2, 0) rad/s, a point 3 m along +X from the centre gains (0, 0, -6) m/s.
Vec3 Body::velocityAt(const Vec3& worldPoint) const {
    return velocity() + cross(angularVelocity(), worldPoint - worldCentreOfMass());
}

// Works out what an angular impulse in world axes would do to the spin, without applying it. Gives
// zero for a kinematic body or one without a state.
Vec3 Body::angularVelocityChange(const Vec3& angularImpulse) const {
    if (!state_ || kinematic_) return {};
    if (state_->world && (state_->compoundDirty || state_->massDirty)) { // a new body, or a changed mass
        state_->world->markDirty();
        // The inverse inertia read below would still be that of the old mass or shape, so the
        // pending changes are worked in first.
        state_->world->refresh();
    }
    Vec3 w = fromBt(state_->rigid->getInvInertiaTensorWorld() * toBt(angularImpulse));
    for (int i = 0; i < 3; ++i)
        if (locks_ & (LockTurnX << i)) w[i] = 0;
    return w;
}

// Only adds to a sum in the state, one per mode, so pushes of the same mode pile up: (1, 0, 0) and
// (2, 0, 0) make (3, 0, 0). A zero push returns early and so doesn't wake a sleeping body.
void Body::applyForce(const Vec3& force, Push mode) {
    if (!state_ || force == Vec3{}) return;
    detail::BodyState& s = *state_;
    switch (mode) {
    case Push::Force: s.force += force; break;
    case Push::Impulse: s.impulse += force; break;
    case Push::MassFreeForce: s.acceleration += force; break;
    case Push::MassFreeImpulse: s.velocityChange += force; break;
    }
    s.rigid->activate(true);
}

void Body::applyForceAt(const Vec3& force, const Vec3& worldPoint, Push mode) {
    applyForce(force, mode);
    // The lever arm runs from the centre of mass: 10 N along +Y at 2 m along +X gives a torque of
    // (0, 0, 20). A force through the centre gives zero torque, which applyTorque ignores.
    applyTorque(cross(worldPoint - worldCentreOfMass(), force), mode);
}

void Body::applyTorque(const Vec3& torque, Push mode) {
    if (!state_ || torque == Vec3{}) return;
    detail::BodyState& s = *state_;
    switch (mode) {
    case Push::Force: s.torque += torque; break;
    case Push::Impulse: s.angularImpulse += torque; break;
    case Push::MassFreeForce: s.angularAcceleration += torque; break;
    case Push::MassFreeImpulse: s.angularVelocityChange += torque; break;
    }
    s.rigid->activate(true);
}

void Body::applyLocalTorque(const Vec3& torque, Push mode) {
    // applyTorque takes world axes, so the torque is turned out of the object's axes first.
    applyTorque(transform().rotation() * torque, mode);
}

bool Body::isSleeping() const {
    // A kinematic body, or one without a state, counts as awake.
    return state_ && !kinematic_ && !state_->rigid->isActive();
}

void Body::sleep() {
    if (!state_ || kinematic_) return;
    btRigidBody& rb = *state_->rigid;
    // Velocities are cleared before the state changes, so a later wake doesn't resume the old
    // motion.
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.setActivationState(ISLAND_SLEEPING);
}

void Body::wake() {
    if (state_) state_->rigid->activate(true);
}

// The pose is read from and written to the object's transform; these four methods don't touch the
// rigid body.
Vec3 Body::position() const {
    return transform().position();
}
Quat Body::rotation() const {
    return transform().rotation();
}
void Body::setPosition(const Vec3& p) {
    transform().setPosition(p);
}
void Body::setRotation(const Quat& q) {
    transform().setRotation(q);
}

} // namespace Brackenfold::Engine
