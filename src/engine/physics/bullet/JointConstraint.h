#pragma once

// Private to src/engine/physics/bullet: the library constraint behind every joint, with the rows of an axle's
// cap and drive torque.

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <algorithm>

namespace Brackenfold::Engine::detail {

// A 6-dof constraint whose rows are scaled so that the library's single breaking threshold (an impulse per
// row per step) stands for a force on the linear rows and a torque on the angular rows: a row scaled by s
// carries λ / s, so it reaches the threshold T when its real impulse reaches s·T.
//
// It may also drive its free spin axis: `driveAxis` (an angular axis of the joint frame, or -1) gets rows of
// its own that keep the own body's spin about it, against the connected body, within ±driveCap through the
// solver, and push it towards the cap in the sense of `driveTorque` (N·m about the axis) with at most that
// torque: a velocity motor whose cap also holds against every other load. A cap of 0 holds the axis still.
class JointConstraint final : public btGeneric6DofSpring2Constraint {
public:
    using btGeneric6DofSpring2Constraint::btGeneric6DofSpring2Constraint;
    float linearScale = 1, angularScale = 1;
    int driveAxis = -1;
    float driveCap = 0, driveTorque = 0;
    int baseRows = 0; // the library's own rows, before the drive's
    int rows = 0;     // the row count the solver was told, just before it asks for the rows

    void getInfo1(btConstraintInfo1* info) override {
        btGeneric6DofSpring2Constraint::getInfo1(info);
        baseRows = info->m_numConstraintRows;
        chooseDriveRows();
        info->m_numConstraintRows += (upperRow ? 1 : 0) + (lowerRow ? 1 : 0);
        rows = info->m_numConstraintRows;
    }
    void getInfo2(btConstraintInfo2* info) override {
        btGeneric6DofSpring2Constraint::getInfo2(info);
        if (upperRow || lowerRow) addDriveRows(info);
        if (linearScale == 1 && angularScale == 1) return;
        const int skip = info->rowskip;
        for (int i = 0; i < rows; ++i) {
            btScalar* lin1 = info->m_J1linearAxis + i * skip;
            const bool linear = lin1[0] != 0 || lin1[1] != 0 || lin1[2] != 0;
            const btScalar s = linear ? linearScale : angularScale;
            if (s == 1) continue;
            for (btScalar* row : {lin1, info->m_J1angularAxis + i * skip, info->m_J2linearAxis + i * skip,
                                  info->m_J2angularAxis + i * skip})
                for (int k = 0; k < 3; ++k)
                    row[k] *= s;
            info->m_constraintError[i * skip] *= s;
            info->m_lowerLimit[i * skip] /= s;
            info->m_upperLimit[i * skip] /= s;
        }
    }

private:
    bool upperRow = false, lowerRow = false;

    btVector3 driveAxle() const {
        return (getRigidBodyB().getCenterOfMassTransform().getBasis() * getFrameOffsetB().getBasis())
            .getColumn(driveAxis);
    }

    // In terms of the spin s = (ωB − ωA) · axle: the upper row holds s at most at +cap (pulling down without
    // bound, pushing up with at most a positive torque), the lower row mirrors it; at a cap of 0 the upper
    // row alone holds s at 0 both ways. A row is needed on the side the torque drives to and on the side the
    // spin is on before the solver; the other side could only be reached if the solver turned the spin
    // round by more than the cap within one step, and then its row is there from the next step.
    void chooseDriveRows() {
        upperRow = lowerRow = false;
        if (driveAxis < 0) return;
        if (!(driveCap > 0)) {
            upperRow = true;
            return;
        }
        const btScalar spin =
            driveAxle().dot(getRigidBodyB().getAngularVelocity() - getRigidBodyA().getAngularVelocity());
        upperRow = driveTorque > 0 || spin >= 0;
        lowerRow = driveTorque < 0 || spin < 0;
    }

    void addDriveRows(btConstraintInfo2* info) {
        const btVector3 axle = driveAxle();
        const btScalar push = driveTorque / info->fps; // the torque's impulse in this step
        int at = baseRows * info->rowskip;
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
            return;
        }
        if (upperRow) row(driveCap, -SIMD_INFINITY, std::max<btScalar>(0, push));
        if (lowerRow) row(-driveCap, std::min<btScalar>(0, push), SIMD_INFINITY);
    }
};

} // namespace Brackenfold::Engine::detail
