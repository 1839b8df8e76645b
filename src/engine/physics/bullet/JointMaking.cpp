// Making joints: the frames taken in both bodies, the constraint made when both bodies are in the world and
// re-made when they change, and each step's hand-over of the axle drives and the settings.

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Joint.h"
#include "engine/physics/bullet/WorldImpl.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

namespace Brackenfold::Engine {

using detail::rotateOrderFor;

namespace {

// The joint frame in world space: origin at the anchor, X along the axis, Y the secondary axis made
// perpendicular, Z = X × Y (a proper rotation).
std::pair<Vec3, Quat> jointFrame(const Joint& joint) {
    const Transform& t = joint.transform();
    const Quat q = t.rotation();
    Vec3 x = normalized(q * joint.axis);
    if (lengthSquared(x) == 0) x = q * Vec3::right();
    Vec3 y = q * joint.secondaryAxis;
    y = y - x * dot(x, y);
    if (lengthSquared(y) < 1e-8f) {
        y = cross(x, Vec3::up());
        if (lengthSquared(y) < 1e-8f) y = cross(x, Vec3::right());
    }
    y = normalized(y);
    const Vec3 z = cross(x, y);
    const btMatrix3x3 m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btQuaternion r;
    m.getRotation(r);
    return {t.transformPoint(joint.anchor), normalized(fromBt(r))};
}

} // namespace

// The library's Euler decomposition keeps its middle axis within ±90°: put there the most restricted
// angular axis (locked, then sprung, then limited), never a free one unless all are free.
int detail::rotateOrderFor(const JointAxis (&axes)[6]) {
    auto rank = [](const JointAxis& a) {
        const bool sprung = a.spring > 0 || a.damper > 0;
        if (a.motion == AxisMotion::Locked) return sprung ? 1 : 0;
        if (a.motion == AxisMotion::Limited) return 2;
        return sprung ? 3 : 4;
    };
    int middle = 1;
    for (int j : {2, 0})
        if (rank(axes[3 + j]) < rank(axes[3 + middle])) middle = j;
    return middle == 1 ? RO_XYZ : (middle == 2 ? RO_XZY : RO_YXZ);
}

// The joint's free spin axis: the one angular axis that turns freely (no spring, no motor of its own) while
// the other two are locked, as a wheel on its axle; -1 when there is none.
int detail::freeAxleOf(const Joint& joint) {
    JointAxis axes[6];
    joint.describeAxes(axes);
    int free = -1, locked = 0;
    for (int i = 0; i < 3; ++i) {
        const JointAxis& a = axes[3 + i];
        const bool plain = a.spring <= 0 && a.damper <= 0 && !a.motor;
        if (a.motion == AxisMotion::Free && plain && free < 0)
            free = i;
        else if (a.motion == AxisMotion::Locked && plain)
            ++locked;
    }
    return free >= 0 && locked == 2 ? free : -1;
}

void BulletWorld::captureJoint(JointState& j) {
    Joint& joint = *j.owner;
    Body* own = joint.ownBody();
    Body* connected = joint.connectedBody.get();
    j.ownBody = own;
    j.connected = connected;
    j.toWorld = connected == nullptr;
    j.anchor = joint.anchor;
    j.axis = joint.axis;
    j.secondaryAxis = joint.secondaryAxis;
    j.enableCollision = joint.enableCollision;
    j.captured = own != nullptr;
    if (!own) {
        if (!j.warned)
            log().warning("Joint on '" + joint.node().path() + "' has no body to hold; it does nothing.");
        j.warned = true;
        return;
    }
    const auto [p, q] = jointFrame(joint);
    auto local = [&](const Transform& t, Vec3& position, Quat& rotation) {
        const Quat inv = inverse(t.rotation());
        position = inv * (p - t.position());
        rotation = normalized(inv * q);
    };
    local(own->transform(), j.ownPosition, j.ownRotation);
    if (connected) {
        local(connected->transform(), j.otherPosition, j.otherRotation);
    } else {
        j.otherPosition = p;
        j.otherRotation = q;
    }
}

bool BulletWorld::makeJoint(JointState& j) {
    if (!j.captured || j.main) return j.main != nullptr;
    Body* own = j.ownBody.get();
    BodyState* o = own ? own->physicsState() : nullptr;
    if (!o || o->world != this || !o->inWorld) return false;
    BodyState* c = nullptr;
    if (!j.toWorld) {
        Body* other = j.connected.get();
        c = other ? other->physicsState() : nullptr;
        if (!c || c->world != this || !c->inWorld) return false; // waits for the connected body
        if (c == o) {
            if (!j.warned)
                log().warning("Joint on '" + j.owner->node().path() +
                              "' connects its body to itself; ignored.");
            j.warned = true;
            return false;
        }
    }
    Impl& w = *impl_;
    JointAxis axes[6];
    j.owner->describeAxes(axes);
    j.rotateOrder = rotateOrderFor(axes);
    const btTransform frameB(toBt(j.ownRotation), toBt(j.ownPosition - o->com));
    const btTransform frameA = c ? btTransform(toBt(j.otherRotation), toBt(j.otherPosition - c->com))
                                 : btTransform(toBt(j.otherRotation), toBt(j.otherPosition));
    btRigidBody& a = c ? *c->rigid : btTypedConstraint::getFixedBody();
    j.main = std::make_unique<JointConstraint>(a, *o->rigid, frameA, frameB, RotateOrder(j.rotateOrder));
    j.main->setJointFeedback(&j.feedback);
    // A new constraint has none of the settings yet: every axis counts as changed in its first step.
    for (JointAxis& applied : j.applied)
        applied.lower = std::numeric_limits<float>::quiet_NaN();
    j.own = o;
    j.other = c;
    j.ownCom = o->com;
    j.otherCom = c ? c->com : Vec3{};
    w.world.addConstraint(j.main.get(), !j.enableCollision);
    o->rigid->activate(true);
    if (c) c->rigid->activate(true);
    // Contacts the two bodies already had stop with the joint.
    if (c && !j.enableCollision) {
        btBroadphaseProxy* pa = c->rigid->getBroadphaseHandle();
        btBroadphaseProxy* pb = o->rigid->getBroadphaseHandle();
        if (pa && pb)
            if (btBroadphasePair* pair = w.world.getPairCache()->findPair(pa, pb))
                w.world.getPairCache()->cleanOverlappingPair(*pair, &w.dispatcher);
    }
    return true;
}

void BulletWorld::unmakeJoint(JointState& j) {
    Impl& w = *impl_;
    if (j.main) w.world.removeConstraint(j.main.get());
    j.main.reset();
    j.own = j.other = nullptr;
    j.feedback = btJointFeedback{};
    std::fill(std::begin(j.heldAtLimit), std::end(j.heldAtLimit), 0);
}

// Every step, before the bodies' velocities are worked out: joints waiting for their bodies are made and
// joints whose frame fields changed are made again, so that a new joint acts (and drives its axle) at once.
void BulletWorld::makeJoints() {
    for (JointState* j : impl_->joints) {
        Joint& joint = *j->owner;
        if (joint.broken_) continue;
        if (joint.connectedBody.get() != j->connected.get() || !(joint.anchor == j->anchor) ||
            !(joint.axis == j->axis) || !(joint.secondaryAxis == j->secondaryAxis) ||
            joint.enableCollision != j->enableCollision) {
            unmakeJoint(*j);
            captureJoint(*j);
        }
        makeJoint(*j);
    }
}

// Every step, just before the library's: the axes set from the components' settings (targets, springs,
// motors and break values are read every step) and the axle drives handed over.
void BulletWorld::updateJoints(float h) {
    for (JointState* j : impl_->joints) {
        if (j->owner->broken_ || !j->main) continue;
        j->main->driveAxis = j->driveAxis;
        j->main->driveCap = j->driveCap;
        j->main->driveTorque = j->driveTorque;
        // A centre of mass moved (colliders changed): the frames follow, the joint stays where it is.
        if (!(j->own->com == j->ownCom) || (j->other && !(j->other->com == j->otherCom))) {
            j->ownCom = j->own->com;
            j->otherCom = j->other ? j->other->com : Vec3{};
            const btTransform frameB(toBt(j->ownRotation), toBt(j->ownPosition - j->ownCom));
            const btTransform frameA(toBt(j->otherRotation), toBt(j->otherPosition - j->otherCom));
            j->main->setFrames(frameA, frameB);
        }
        configureJoint(*j, h);
    }
}

} // namespace Brackenfold::Engine
