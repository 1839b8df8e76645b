#pragma once

// The tank benchmark's bare twin: the joint constraint written on the library alone, as our layer's own
// (src/engine/physics/bullet/JointConstraint.h) works, so that the twin solves the same rows.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <algorithm>

namespace Brackenfold::Bench {

// A 6-dof constraint as our layer makes it for a joint: the rows scaled so that the library's one breaking
// threshold stands for a force on the linear rows and a torque on the angular rows, and on an axle
// (`driveAxis` >= 0) two rows of its own that keep the own body's spin against the connected body within
// ±driveCap through the solver and push it towards the cap with at most driveTorque (a cap of 0 holds it).
class BareJoint final : public btGeneric6DofSpring2Constraint {
public:
    using btGeneric6DofSpring2Constraint::btGeneric6DofSpring2Constraint;
    float linearScale = 1, angularScale = 1;
    int driveAxis = -1;
    float driveCap = 0, driveTorque = 0;

    btVector3 driveAxle() const {
        return (getRigidBodyB().getCenterOfMassTransform().getBasis() * getFrameOffsetB().getBasis())
            .getColumn(driveAxis);
    }

    void getInfo1(btConstraintInfo1* info) override {
        btGeneric6DofSpring2Constraint::getInfo1(info);
        baseRows_ = info->m_numConstraintRows;
        upperRow_ = lowerRow_ = false;
        if (driveAxis >= 0) {
            if (!(driveCap > 0)) {
                upperRow_ = true;
            } else {
                const btScalar spin = driveAxle().dot(getRigidBodyB().getAngularVelocity() -
                                                      getRigidBodyA().getAngularVelocity());
                upperRow_ = driveTorque > 0 || spin >= 0;
                lowerRow_ = driveTorque < 0 || spin < 0;
            }
        }
        info->m_numConstraintRows += (upperRow_ ? 1 : 0) + (lowerRow_ ? 1 : 0);
        rows_ = info->m_numConstraintRows;
    }

    void getInfo2(btConstraintInfo2* info) override {
        btGeneric6DofSpring2Constraint::getInfo2(info);
        if (upperRow_ || lowerRow_) {
            const btVector3 axle = driveAxle();
            const btScalar push = driveTorque / info->fps;
            int at = baseRows_ * info->rowskip;
            auto row = [&](btScalar target, btScalar lower, btScalar upper) {
                for (int k = 0; k < 3; ++k) {
                    info->m_J1angularAxis[at + k] = -axle[k];
                    info->m_J2angularAxis[at + k] = axle[k];
                }
                info->m_constraintError[at] = target;
                info->cfm[at] = 0;
                info->m_lowerLimit[at] = lower;
                info->m_upperLimit[at] = upper;
                at += info->rowskip;
            };
            if (!(driveCap > 0)) {
                row(0, -SIMD_INFINITY, SIMD_INFINITY);
            } else {
                if (upperRow_) row(driveCap, -SIMD_INFINITY, std::max<btScalar>(0, push));
                if (lowerRow_) row(-driveCap, std::min<btScalar>(0, push), SIMD_INFINITY);
            }
        }
        if (linearScale == 1 && angularScale == 1) return;
        const int skip = info->rowskip;
        for (int i = 0; i < rows_; ++i) {
            btScalar* lin1 = info->m_J1linearAxis + i * skip;
            const bool linear = lin1[0] != 0 || lin1[1] != 0 || lin1[2] != 0;
            const btScalar s = linear ? linearScale : angularScale;
            if (s == 1) continue;
            for (btScalar* r : {lin1, info->m_J1angularAxis + i * skip, info->m_J2linearAxis + i * skip,
                                info->m_J2angularAxis + i * skip})
                for (int k = 0; k < 3; ++k)
                    r[k] *= s;
            info->m_constraintError[i * skip] *= s;
            info->m_lowerLimit[i * skip] /= s;
            info->m_upperLimit[i * skip] /= s;
        }
    }

private:
    bool upperRow_ = false, lowerRow_ = false;
    int baseRows_ = 0, rows_ = 0;
};

} // namespace Brackenfold::Bench
