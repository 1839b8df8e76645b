// A joint's axes every step: locks, limits, springs (the soft lock or the explicit spring), motors and the
// break values as scaled rows.

#include "engine/physics/Body.h"
#include "engine/physics/Joint.h"
#include "engine/physics/SoftLock.h"
#include "engine/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cmath>

namespace Brackenfold::Engine {

using detail::rotateOrderFor;

namespace {

// The error reduction of hard (locked or limited) rows, and the row scale that stands for "never breaks" when
// only one of the break values is finite (the largest CFM of a soft lock is in SoftLock.h). Turning fast, the
// locked rows lag by each step's drift over the ERP (ARCHITECTURE.md "Joints"): 0.9 keeps a brake turn's
// wheels close.
constexpr float kHardErp = 0.9f;
// Limit rows are speculative in the library (an axis may close at most ERP × its distance to a limit per
// step), so a low value would brake every approach to a limit.
constexpr float kLimitErp = 0.9f;
// How far (m or rad) a stiff sprung axis may pass a limit before the limit takes it.
constexpr float kLimitSlop = 1e-4f;
constexpr float kNeverBreakScale = 1024.0f;

// The inverse effective mass of one row of the constraint (what the library's solver computes for it):
// linear axes along frame A's axes at the two frame origins (the joint frames in world space, as the library
// calculates them), angular axes along the constraint's axes.
float rowInverseMass(const JointConstraint& c, const btTransform& frameA, const btTransform& frameB,
                     int axis) {
    const btRigidBody& a = c.getRigidBodyA();
    const btRigidBody& b = c.getRigidBodyB();
    if (axis >= 3) {
        const btVector3 n = c.getAxis(axis - 3);
        return n.dot(a.getInvInertiaTensorWorld() * n) + n.dot(b.getInvInertiaTensorWorld() * n);
    }
    const btVector3 n = frameA.getBasis().getColumn(axis);
    btVector3 ta = (frameA.getOrigin() - a.getCenterOfMassPosition()).cross(n);
    btVector3 tb = (frameB.getOrigin() - b.getCenterOfMassPosition()).cross(n);
    const float ma = a.getInvMass(), mb = b.getInvMass();
    // Against a static body with both crossing turns held, the library weights the lever arms by mass.
    auto held = [&](int k) {
        const btRotationalLimitMotor2* m = const_cast<JointConstraint&>(c).getRotationalLimitMotor(k);
        return m->m_loLimit <= m->m_hiLimit;
    };
    if ((ma < SIMD_EPSILON || mb < SIMD_EPSILON) && held((axis + 1) % 3) && held((axis + 2) % 3)) {
        const float sum = ma + mb;
        const float fa = sum > 0 ? mb / sum : 0.5f;
        ta *= fa;
        tb *= 1 - fa;
    }
    return ma + mb + ta.dot(a.getInvInertiaTensorWorld() * ta) + tb.dot(b.getInvInertiaTensorWorld() * tb);
}

void setFree(JointConstraint& c, int axis) {
    c.setLimit(axis, 1, -1); // lower above upper: free
}

void setRange(JointConstraint& c, int axis, float lo, float hi) {
    if (axis >= 3 && lo <= -SIMD_PI && hi >= SIMD_PI) {
        setFree(c, axis);
        return;
    }
    c.setLimit(axis, lo, hi < lo ? lo : hi);
}

} // namespace

void BulletWorld::configureJoint(JointState& j, float h) {
    Joint& joint = *j.owner;
    JointConstraint& c = *j.main;
    JointAxis axes[6];
    joint.describeAxes(axes);
    // New settings (a steering target) wake the bodies, as writing a velocity does.
    auto same = [](const JointAxis& a, const JointAxis& b) {
        return a.motion == b.motion && a.lower == b.lower && a.upper == b.upper && a.spring == b.spring &&
               a.damper == b.damper && a.target == b.target && a.motor == b.motor &&
               a.motorSpeed == b.motorSpeed && a.motorMaxForce == b.motorMaxForce;
    };
    bool changed = false;
    bool axisChanged[6] = {};
    for (int i = 0; i < 6; ++i)
        if (!same(axes[i], j.applied[i])) {
            changed = axisChanged[i] = true;
            j.applied[i] = axes[i];
        }
    if (changed) {
        c.getRigidBodyA().activate(true);
        c.getRigidBodyB().activate(true);
    } else if (!c.getRigidBodyA().isActive() && !c.getRigidBodyB().isActive()) {
        return; // asleep with nothing new: the library does not solve it
    }
    // The Euler order follows the settings alone.
    if (const int order = changed ? rotateOrderFor(axes) : j.rotateOrder; order != j.rotateOrder) {
        j.rotateOrder = order;
        c.setRotationOrder(RotateOrder(order));
    }

    // Break values: the library breaks a constraint when one row's impulse in a step reaches its threshold.
    // The threshold is the smaller finite break value × h; the other kind of row is scaled by the ratio.
    float threshold = SIMD_INFINITY, linearScale = 1, angularScale = 1;
    const bool forceFinite = std::isfinite(joint.breakForce), torqueFinite = std::isfinite(joint.breakTorque);
    if (forceFinite || torqueFinite) {
        const float f = forceFinite ? std::max(0.0f, joint.breakForce) : 0;
        const float t = torqueFinite ? std::max(0.0f, joint.breakTorque) : 0;
        const float r = forceFinite && torqueFinite ? std::min(f, t) : (forceFinite ? f : t);
        threshold = r * h;
        auto scaleFor = [r](bool finiteValue, float value) {
            if (!finiteValue) return kNeverBreakScale;
            return r > 0 ? std::min(kNeverBreakScale, value / r) : 1.0f;
        };
        linearScale = scaleFor(forceFinite, f);
        angularScale = scaleFor(torqueFinite, t);
    }
    const int iterations = j.own->owner->solverIterations();
    c.setBreakingImpulseThreshold(threshold);
    c.linearScale = linearScale;
    c.angularScale = angularScale;
    c.setOverrideNumSolverIterations(iterations);

    // An axis without a spring keeps what it was given until its settings change (the library never writes
    // them); a sprung one is set every step, since its row's effective mass follows the bodies' turning.
    auto isSprung = [](const JointAxis& a) { return a.spring > 0 || a.damper > 0; };
    bool linearSprung = false, angularSprung = false;
    for (int i = 0; i < 6; ++i)
        (i < 3 ? linearSprung : angularSprung) |= isSprung(axes[i]);
    // The joint frames in world space and the linear offset (in frame A's axes) the sprung axes need. Sprung
    // angular axes also need the angles, which the library's full calculation gives; linear ones only need
    // the frames, calculated here as the library does (its solver calculates everything again anyway).
    btTransform frameA = btTransform::getIdentity(), frameB = btTransform::getIdentity();
    btVector3 linearDiff(0, 0, 0);
    if (angularSprung) {
        c.calculateTransforms();
        frameA = c.getCalculatedTransformA();
        frameB = c.getCalculatedTransformB();
        for (int i = 0; i < 3; ++i)
            linearDiff[i] = c.getRelativePivotPosition(i);
    } else if (linearSprung) {
        frameA = c.getRigidBodyA().getCenterOfMassTransform() * c.getFrameOffsetA();
        frameB = c.getRigidBodyB().getCenterOfMassTransform() * c.getFrameOffsetB();
        linearDiff = frameA.getBasis().inverse() * (frameB.getOrigin() - frameA.getOrigin());
    }
    // Angular axes first: the linear rows' effective masses depend on whether the crossing turns are held.
    for (int i : {3, 4, 5, 0, 1, 2}) {
        const JointAxis& a = axes[i];
        if (!axisChanged[i] && !isSprung(a)) continue;
        const bool angular = i >= 3;
        const float unit = angular ? kRadiansPerDegree : 1.0f; // degrees to radians on angular axes
        // The library's angles turn the other way: it measures the connected body against the own one.
        const float sign = angular ? -1.0f : 1.0f;
        const float lower = std::min(a.lower * unit * sign, a.upper * unit * sign);
        const float upper = std::max(a.lower * unit * sign, a.upper * unit * sign);
        const float target = a.target * unit * sign;
        const float k = springInSi(a.spring, angular), d = springInSi(a.damper, angular);
        const bool sprung = k > 0 || d > 0;
        const bool limited = a.motion == AxisMotion::Limited;
        bool soft = false, explicitSpring = false;
        if (!sprung || !limited) j.heldAtLimit[i] = 0;
        if (sprung) {
            // The soft lock: an implicit spring-damper, stable at any stiffness, when its CFM is small enough
            // for the library's row iteration to converge. A weaker spring is the library's own explicit
            // spring, stable for weak springs (its stiffness limiter stays on).
            const float inverseMass = rowInverseMass(c, frameA, frameB, i);
            const SoftLock lock = softLock(h, k, d, inverseMass);
            const bool stiff = lock.soft;
            explicitSpring = !stiff;
            soft = stiff;
            if (!stiff) j.heldAtLimit[i] = 0;
            if (stiff && limited) {
                // With limits the soft lock holds while the axis is inside them. Past a limit a hard lock at
                // the limit alone holds it (the library's CFM is not on the row's diagonal, so a soft row and
                // a limit row on one axis do not converge together) until the lock pushes less than the
                // spring would pull there.
                const float at = angular ? c.getAngle(i - 3) : linearDiff[i];
                int& held = j.heldAtLimit[i];
                if (held != 0) {
                    // The limit's push towards the inside in the last step, against the spring's pull there.
                    const btVector3 n = angular ? c.getAxis(i - 3) : frameA.getBasis().getColumn(i);
                    const float along = angular ? -j.feedback.m_appliedTorqueBodyB.dot(n)
                                                : j.feedback.m_appliedForceBodyB.dot(n);
                    const float limit = held < 0 ? lower : upper;
                    const float push = held < 0 ? along : -along;
                    const float pull = held < 0 ? k * (target - limit) : k * (limit - target);
                    if (push <= pull) held = 2; // released in this step: the soft lock takes over
                }
                if (held == 2)
                    held = 0;
                else if (at < lower - kLimitSlop)
                    held = -1;
                else if (at > upper + kLimitSlop)
                    held = 1;
                soft = held == 0;
            }
            if (soft) {
                c.enableSpring(i, false);
                c.setLimit(i, target, target);
                c.setParam(BT_CONSTRAINT_STOP_ERP, lock.erp, i);
                c.setParam(BT_CONSTRAINT_STOP_CFM, lock.cfm, i);
            }
        }
        if (!soft) {
            c.setParam(BT_CONSTRAINT_STOP_ERP, limited ? kLimitErp : kHardErp, i);
            c.setParam(BT_CONSTRAINT_STOP_CFM, 0, i);
            if (a.motion == AxisMotion::Locked && !sprung)
                c.setLimit(i, 0, 0);
            else if (j.heldAtLimit[i] != 0 && sprung && limited)
                c.setLimit(i, j.heldAtLimit[i] < 0 ? lower : upper, j.heldAtLimit[i] < 0 ? lower : upper);
            else if (limited)
                setRange(c, i, lower, upper);
            else
                setFree(c, i);
            c.enableSpring(i, explicitSpring);
            if (explicitSpring) {
                c.setStiffness(i, k, true);
                c.setDamping(i, d, true);
                c.setEquilibriumPoint(i, target);
            }
        }
        c.enableMotor(i, a.motor);
        if (a.motor) {
            // Negated: on angular axes the library's angles are ours negated; on linear axes its motors drive
            // against its positions.
            c.setTargetVelocity(i, -a.motorSpeed * unit);
            c.setMaxMotorForce(i, std::max(0.0f, a.motorMaxForce));
        }
        c.setParam(BT_CONSTRAINT_CFM, 0, i);
        c.setParam(BT_CONSTRAINT_ERP, 0.9f, i);
    }
}

} // namespace Brackenfold::Engine
