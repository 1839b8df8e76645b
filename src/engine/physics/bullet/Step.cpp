// The step: forces, drag, the angular cap and locks before the solver, the library's step, then broken
// joints, fast bodies' sweeps, the recovery of non-finite bodies, the placements written back and the
// contact events.

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Joint.h"
#include "engine/physics/bullet/WorldImpl.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>

namespace Brackenfold::Engine {

using detail::entryOf;
using detail::freeAxleOf;
using detail::kDefaultIterations;
using detail::mayTouch;

// ---- before the solver, the library's step, and after it ------------------------------------------------

void BulletWorld::step(Scene& /*scene*/, float h) {
    Impl& w = *impl_;
    syncBeforeStep();

    makeJoints();
    // Axles: a body held by a joint with one free spin axis (a wheel) has its cap and the part of its torque
    // about that axis solved with the joint (JointConstraint's drive), against the body it is joined to, so
    // that the cap holds whatever the contacts and joints do in the solver. An infinite angular drag holds
    // the axle still as well.
    for (BodyState* b : w.bodies)
        b->axle = nullptr;
    for (JointState* j : w.joints) {
        j->driveAxis = -1;
        if (!j->main || !j->own || j->own->axle || j->own->owner->kinematic_) continue;
        const int axis = freeAxleOf(*j->owner);
        if (axis < 0) continue;
        const Body& own = *j->own->owner;
        j->driveAxis = axis;
        j->driveCap = std::isinf(own.angularDrag_) ? 0.0f : own.maxAngularSpeed_;
        j->driveTorque = 0;
        j->own->axle = j;
    }

    // Forces, then drag, then the angular cap, then the locks; the solver and integration follow in the
    // library's step, which has no gravity, damping or forces of its own.
    int iterations = 0;
    for (BodyState* b : w.bodies) {
        btRigidBody& rb = *b->rigid;
        Body& body = *b->owner;
        // A placement or velocity written as NaN or infinity never reaches the solver.
        if (!detail::finite(rb.getWorldTransform()) || !detail::finite(rb.getLinearVelocity()) ||
            !detail::finite(rb.getAngularVelocity()))
            recoverNonFinite(*b);
        b->wasActive = rb.isActive();
        b->sweepFrom = rb.getWorldTransform().getOrigin();
        if (body.kinematic_ || !rb.isActive()) {
            b->clearApplied();
            b->preSolveVelocity = fromBt(rb.getLinearVelocity());
            continue;
        }
        iterations = std::max(iterations, body.solverIterations_);
        const float m = body.mass_;
        Vec3 v = fromBt(rb.getLinearVelocity());
        Vec3 a = b->force / m + b->acceleration;
        if (body.useGravity_) a += gravity_;
        v += a * h + b->impulse / m + b->velocityChange;
        const btMatrix3x3& invI = rb.getInvInertiaTensorWorld();
        Vec3 torque = b->torque;
        if (JointState* j = b->axle) {
            const Vec3 axle =
                fromBt((rb.getCenterOfMassTransform().getBasis() * j->main->getFrameOffsetB().getBasis())
                           .getColumn(j->driveAxis));
            j->driveTorque = dot(torque, axle);
            torque -= axle * j->driveTorque;
        }
        Vec3 omega = fromBt(rb.getAngularVelocity());
        omega += fromBt(invI * toBt(torque * h + b->angularImpulse));
        omega += b->angularAcceleration * h + b->angularVelocityChange;

        // Drag as exact exponential decay over the step: proportional to the drag at any strength.
        v *= std::exp(-body.linearDrag_ * h);
        omega *= std::exp(-body.angularDrag_ * h);
        const float speed = length(omega);
        if (!b->axle && speed > body.maxAngularSpeed_) omega *= body.maxAngularSpeed_ / speed;

        const int locks = body.locks_;
        for (int i = 0; i < 3; ++i) {
            if (locks & (LockMoveX << i)) v[i] = 0;
            if (locks & (LockTurnX << i)) omega[i] = 0;
        }
        if (!detail::finite(toBt(v)) || !detail::finite(toBt(omega))) { // a non-finite force or torque
            recoverNonFinite(*b);
            v = omega = Vec3{};
        }
        rb.setLinearVelocity(toBt(v));
        rb.setAngularVelocity(toBt(omega));
        b->preSolveVelocity = v;
        b->clearApplied();
    }
    w.world.getSolverInfo().m_numIterations = iterations > 0 ? iterations : kDefaultIterations;
    updateJoints(h);

    w.world.stepSimulation(h, 0);

    // Joints the library broke in this step leave the world; their calls come with the contacts.
    for (JointState* j : w.joints) {
        if (!j->main || j->main->isEnabled()) continue;
        unmakeJoint(*j);
        j->owner->broken_ = true;
        w.broken.emplace_back(j->owner);
    }
    sweepFastBodies();
    for (BodyState* b : w.bodies) {
        const btRigidBody& rb = *b->rigid;
        if (detail::finite(rb.getWorldTransform()) && detail::finite(rb.getLinearVelocity()) &&
            detail::finite(rb.getAngularVelocity()))
            b->lastFinite = rb.getWorldTransform();
        else
            recoverNonFinite(*b);
    }

    // The objects take the bodies' placements, parents first so that a body below another lands exactly.
    for (BodyState* b : w.parentsFirst) {
        btRigidBody& rb = *b->rigid;
        if (b->owner->kinematic_) {
            b->preSolveVelocity = fromBt(rb.getLinearVelocity());
            continue;
        }
        if (!b->wasActive && !rb.isActive()) continue;
        const btTransform& f = rb.getWorldTransform();
        const Quat q = normalized(fromBt(f.getRotation()));
        b->owner->transform().setPlacement(fromBt(f.getOrigin()) - q * b->com, q);
    }
    for (BodyState* b : w.bodies) {
        const Transform& t = b->owner->transform();
        b->lastPosition = t.position();
        b->lastRotation = t.rotation();
    }
    // What began and stopped touching and what broke, for the contact calls after the step.
    collectContacts();
}

// A body whose placement or velocity turned NaN or infinite: reported once, stopped, and put back where it
// last was with finite numbers, before the NaN can spread through contacts and joints.
void BulletWorld::recoverNonFinite(BodyState& b) {
    btRigidBody& rb = *b.rigid;
    if (!b.nonFiniteReported)
        log().warning("Body on '" + b.owner->node().path() +
                      "' got a non-finite placement or velocity; its velocities were reset and its placement "
                      "restored.");
    b.nonFiniteReported = true;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    rb.clearForces();
    b.clearApplied();
    rb.setWorldTransform(b.lastFinite);
    rb.setInterpolationWorldTransform(b.lastFinite);
    rb.updateInertiaTensor();
    b.preSolveVelocity = Vec3{};
    b.sweepFrom = b.lastFinite.getOrigin();
    const Quat q = normalized(fromBt(b.lastFinite.getRotation()));
    const Vec3 p = fromBt(b.lastFinite.getOrigin()) - q * b.com;
    b.owner->transform().setPlacement(p, q);
    b.lastPosition = b.owner->transform().position();
    b.lastRotation = b.owner->transform().rotation();
    if (b.inWorld) impl_->world.updateSingleAabb(&rb);
}

namespace {

// Continuous detection: what a fast body's swept sphere may stop at — what the layer table lets the body
// touch, collider by collider, except its own colliders, triggers and bodies jointed to it.
struct FastSweep final : btCollisionWorld::ConvexResultCallback {
    const BodyState* self = nullptr;
    const LayerTable* table = nullptr;
    btVector3 motion{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const ObjectEntry* e = entryOf(o);
        if (!e || e->kind == ObjectEntry::Kind::Trigger || e->body == self) return false;
        if (!mayTouch(self->entry, *e, *table)) return false;
        return self->rigid->checkCollideWith(o) && o->checkCollideWith(self->rigid.get());
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const ObjectEntry* e = entryOf(r.m_hitCollisionObject);
        const ColliderState* c =
            e ? colliderOf(*e, r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1) : nullptr;
        if (!c || !(table->row(c->layer) & self->layers)) return m_closestHitFraction;
        const btVector3 n = normalInWorld
                                ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (n.dot(motion) >= 0) return m_closestHitFraction; // leaving it, not running into it
        if (r.m_hitFraction < m_closestHitFraction) m_closestHitFraction = r.m_hitFraction;
        return m_closestHitFraction;
    }
};

} // namespace

void BulletWorld::sweepFastBodies() {
    Impl& w = *impl_;
    for (BodyState* b : w.bodies) {
        btRigidBody& rb = *b->rigid;
        if (b->owner->detection_ != CollisionDetection::Continuous || b->owner->kinematic_ || !b->inWorld ||
            b->children.empty() || !rb.isActive())
            continue;
        const btVector3 from = b->sweepFrom;
        const btVector3 to = rb.getWorldTransform().getOrigin();
        btVector3 lo, hi;
        b->compound->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 half = (hi - lo) * 0.5f;
        const float radius = std::max(1e-3f, std::min({half.x(), half.y(), half.z()}));
        const btVector3 motion = to - from;
        if (!detail::finite(motion) || motion.length() <= radius) continue; // discrete detection sees it
        btSphereShape sphere(radius);
        FastSweep probe;
        probe.self = b;
        probe.table = &layers_;
        probe.motion = motion;
        w.world.convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), from),
                                btTransform(btQuaternion::getIdentity(), to), probe);
        if (!(probe.m_closestHitFraction < 1)) continue;
        btTransform placed = rb.getWorldTransform();
        placed.setOrigin(from + motion * probe.m_closestHitFraction);
        rb.setWorldTransform(placed);
        rb.setInterpolationWorldTransform(placed);
        w.world.updateSingleAabb(&rb);
    }
}

} // namespace Brackenfold::Engine
