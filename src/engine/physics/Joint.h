#pragma once

// Joints: a joint sits on the object of the body it holds (the first body on its object or above it) and
// ties that body to another body, or to the world when `connectedBody` is empty.
//
// The joint frame is fixed in the own body when the joint is created (enabled): its origin is `anchor` and
// its X axis `axis` (both in the own object's axes), its Y axis `secondaryAxis` made perpendicular, Z = X ×
// Y. On the connected body the frame is where the anchor's world point and the axes are at that moment, so a
// joint made between two bodies that already sit apart holds them as they sit. The frame is taken in the
// objects' own frames at once; the library constraint is made before the next step, as soon as both bodies
// are in the world (a joint waits for a body enabled later). Linear positions and limits are measured in the
// connected body's frame (the world's without one), so a travel axis does not turn with a spinning wheel.
//
// Angles are in degrees and, like every rotation in the game, positive clockwise seen from the axis's
// positive end (a positive torque about the axis turns it positive); 0 is the pose at creation. Springs on
// angular axes are in newton metres per degree (and newton metre seconds per degree for dampers); on linear
// axes in newtons per metre. A stiff spring is an implicit spring (the library's soft lock), a weak one the
// library's explicit spring; see ARCHITECTURE.md "Joints".
//
// Breaking: each of the library's rows (one per held axis, plus limit and motor rows) may carry at most
// breakForce × h (linear rows) or breakTorque × h (angular rows) in a step of length h; a row that reaches
// it breaks the joint. So a load along one joint axis breaks it above breakForce; a load across the axes
// only above up to √3 × breakForce. A broken joint leaves the world, stays broken (also when enabled again),
// and the components of its object that are contact listeners get onJointBroken(breakForce) after the
// step, after the other contact calls (ContactListener.h).
// The two bodies of a joint never touch each other unless `enableCollision` is set. A joint uses the solver
// iterations of its own body. Changing the settings (targets, springs, motors) wakes the bodies.
//
// A joint with one free angular axis (no spring, no motor) and the other two locked is its own body's axle:
// the body's angular-velocity cap and its continuous torque about that axis are solved with the joint, as a
// velocity motor towards the cap whose cap holds against every load (see Body.h).

#include "engine/core/Vec.h"
#include "engine/physics/Body.h" // its fields name bodies, which the field table must know whole
#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

#include <limits>
#include <memory>

namespace Brackenfold::Engine {

class BulletWorld;
namespace detail {
struct JointState;
}

enum class AxisMotion { Locked, Limited, Free };

// One of the six axes of a configurable joint (linear: metres; angular: degrees).
struct JointAxis {
    AxisMotion motion = AxisMotion::Locked;
    float lower = 0; // Limited: the range
    float upper = 0;
    // A spring towards `target` (a locked axis with a spring is held softly at the target; a limited one
    // stays within its limits): on linear axes N/m and N·s/m, on angular axes N·m/deg and N·m·s/deg. Zero:
    // no spring. The middle angular axis of the library's angle decomposition (a locked one when there is
    // one) must stay within ±90°; free axes turn without bound.
    float spring = 0;
    float damper = 0;
    float target = 0;
    // A velocity motor (m/s or deg/s, positive along or about the axis) that pushes with at most
    // `motorMaxForce` (N or N·m).
    bool motor = false;
    float motorSpeed = 0;
    float motorMaxForce = 0;

    static void describe(RecordBuilder<JointAxis>& r) {
        r.field("motion", &JointAxis::motion, FieldRange::between(0, 2))
            .field("lower", &JointAxis::lower)
            .field("upper", &JointAxis::upper)
            .field("spring", &JointAxis::spring, FieldRange::atLeast(0))
            .field("damper", &JointAxis::damper, FieldRange::atLeast(0))
            .field("target", &JointAxis::target)
            .field("motor", &JointAxis::motor)
            .field("motorSpeed", &JointAxis::motorSpeed)
            .field("motorMaxForce", &JointAxis::motorMaxForce, FieldRange::atLeast(0));
    }
};

class Joint : public Component {
    OAKRUN_COMPONENT(Joint, Component)
public:
    Joint();
    ~Joint() override;

    static void describe(ClassBuilder<Joint>& c) {
        c.field("connectedBody", &Joint::connectedBody);
        c.field("anchor", &Joint::anchor);
        c.field("axis", &Joint::axis);
        c.field("secondaryAxis", &Joint::secondaryAxis);
        c.field("breakForce", &Joint::breakForce, FieldRange::above(0));
        c.field("breakTorque", &Joint::breakTorque, FieldRange::above(0));
        c.field("enableCollision", &Joint::enableCollision);
    }

    // Set before the joint is enabled; changing them later re-makes the joint at the current pose (noticed at
    // the next step). Break values are read every step.
    Handle<Body> connectedBody;
    Vec3 anchor{};
    Vec3 axis{1, 0, 0};
    Vec3 secondaryAxis{0, 1, 0};
    float breakForce = std::numeric_limits<float>::infinity();
    float breakTorque = std::numeric_limits<float>::infinity();
    bool enableCollision = false;

    // The body the joint holds: the first body on this object or above it.
    Body* ownBody() const;
    bool isBroken() const { return broken_; }
    // Whether the joint acts now: made in the world (a joint waits there until both its bodies are in it).
    bool isInWorld() const;
    // What the joint applied to its own body in the last step, in world axes (the torque about the body's
    // centre of mass). Zero while it is not in the world.
    Vec3 currentForce() const;
    Vec3 currentTorque() const;
    // Re-makes the joint at the bodies' current pose (after changing the frame fields or the connected body).
    void rebuild();

    void onEnabled() override;
    void onDisabled() override;

    // The library side while the joint is in a world (physics code only).
    detail::JointState* physicsState() const { return state_.get(); }

    // The six axes as the joint sets them up, linear X, Y, Z then angular X, Y, Z (physics code only).
    virtual void describeAxes(JointAxis (&out)[6]) const;

protected:
    friend class BulletWorld;
    bool broken_ = false;
    std::unique_ptr<detail::JointState> state_;
};

// Ties two bodies rigidly.
class FixedJoint : public Joint {
    OAKRUN_COMPONENT(FixedJoint, Joint)
public:
    void describeAxes(JointAxis (&out)[6]) const override;
};

// Turns about the joint's X axis only.
class HingeJoint : public Joint {
    OAKRUN_COMPONENT(HingeJoint, Joint)
public:
    static void describe(ClassBuilder<HingeJoint>& c) {
        c.field("useSpring", &HingeJoint::useSpring);
        c.field("spring", &HingeJoint::spring, FieldRange::atLeast(0));
        c.field("damper", &HingeJoint::damper, FieldRange::atLeast(0));
        c.field("targetAngle", &HingeJoint::targetAngle);
        c.field("useLimits", &HingeJoint::useLimits);
        c.field("minAngle", &HingeJoint::minAngle, FieldRange::between(-180, 180));
        c.field("maxAngle", &HingeJoint::maxAngle, FieldRange::between(-180, 180));
        c.field("useMotor", &HingeJoint::useMotor);
        c.field("motorSpeed", &HingeJoint::motorSpeed);
        c.field("motorMaxTorque", &HingeJoint::motorMaxTorque, FieldRange::atLeast(0));
    }

    // Read every step: writing them (a steering target every frame) takes effect in the next step.
    bool useSpring = false;
    float spring = 0;      // N·m per degree
    float damper = 0;      // N·m·s per degree
    float targetAngle = 0; // degrees
    bool useLimits = false;
    float minAngle = 0; // degrees
    float maxAngle = 0;
    bool useMotor = false;
    float motorSpeed = 0; // degrees per second
    float motorMaxTorque = 0;

    // The own body's turn against the connected one about the axis, degrees in (-180, 180], 0 at creation.
    float angle() const;
    float angularSpeed() const; // degrees per second

    void describeAxes(JointAxis (&out)[6]) const override;
};

// Each of the six axes of the joint frame locked, limited, free or sprung, with motors. Running gear hangs a
// road wheel on one: travel along X sprung, spin about Y free, the rest locked.
class ConfigurableJoint : public Joint {
    OAKRUN_COMPONENT(ConfigurableJoint, Joint)
public:
    static void describe(ClassBuilder<ConfigurableJoint>& c) {
        c.field("linearX", &ConfigurableJoint::linearX);
        c.field("linearY", &ConfigurableJoint::linearY);
        c.field("linearZ", &ConfigurableJoint::linearZ);
        c.field("angularX", &ConfigurableJoint::angularX);
        c.field("angularY", &ConfigurableJoint::angularY);
        c.field("angularZ", &ConfigurableJoint::angularZ);
    }

    // Read every step, like the hinge's settings.
    JointAxis linearX, linearY, linearZ;
    JointAxis angularX, angularY, angularZ;

    // The own body's offset along a joint axis (0 X, 1 Y, 2 Z) from the pose at creation, metres.
    float position(int jointAxis) const;
    // The own body's turn about a joint axis against the connected one, degrees.
    float angle(int jointAxis) const;

    void describeAxes(JointAxis (&out)[6]) const override;
};

} // namespace Brackenfold::Engine
