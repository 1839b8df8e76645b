#pragma once

// Private to src/engine/physics/bullet: the library objects behind the components. Only the .cpp files in
// this folder include this header; no engine or game header may.

#include "engine/core/Quat.h"
#include "engine/core/Vec.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/bullet/JointConstraint.h"

#include <btBulletDynamicsCommon.h>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace Brackenfold::Engine::detail {

inline btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
inline Vec3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

struct BodyState;
struct ColliderState;
struct JointState;

// Locked axes (BodyLock bits) as the library's per-axis factors, which are in world axes like ours.
inline void applyLocks(btRigidBody& rb, int locks) {
    auto factor = [locks](int bit) { return (locks & bit) ? 0.0f : 1.0f; };
    rb.setLinearFactor(btVector3(factor(1 << 0), factor(1 << 1), factor(1 << 2)));
    rb.setAngularFactor(btVector3(factor(1 << 3), factor(1 << 4), factor(1 << 5)));
}

// The user pointer of every collision object this layer makes.
struct ObjectEntry {
    enum class Kind { Body, Static, Trigger } kind = Kind::Static;
    BodyState* body = nullptr;         // Body: the body itself; Trigger: the body it moves with, if any
    ColliderState* collider = nullptr; // Static and Trigger: the collider
};

struct ColliderState {
    Collider* owner = nullptr;
    BulletWorld* world = nullptr;
    const LayerTable* table = nullptr;
    std::uint64_t id = 0; // enabling order: contact pairs and query results are sorted by it

    std::unique_ptr<btTriangleMesh> triangles; // for triangle meshes
    std::unique_ptr<btCollisionShape> shape;   // user pointer: this state
    std::unique_ptr<btCollisionObject> object; // static geometry and triggers
    ObjectEntry entry;
    float volume = 0;

    bool shapeDirty = true;
    bool placed = false; // in a compound or in the world
    ObjectEntry::Kind kind = ObjectEntry::Kind::Static;
    BodyState* body = nullptr; // the body it belongs to (compound member, or the trigger's body)
    int childIndex = -1;       // in the body's compound
    int layer = 0;
    bool warned = false;

    Vec3 builtScale{1, 1, 1};
    // The placement the library has: world placement for static geometry and triggers, placement in the
    // body's (unscaled) frame for compound members.
    Vec3 placedPosition{};
    Quat placedRotation{};
};

struct BodyState {
    Body* owner = nullptr;
    BulletWorld* world = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    ObjectEntry entry;
    std::vector<ColliderState*> children; // compound order
    std::uint32_t layers = 0;             // the layers of its colliders, one bit each
    Vec3 com{};                           // centre of mass in the object's unscaled frame
    bool compoundDirty = true;            // members changed: re-make the compound, re-enter the world
    bool massDirty = true;                // mass, centre or kinematic flag changed
    bool inWorld = false;
    bool wasActive = false;
    int depth = 0;
    // The joint whose free angular axis is this body's axle in this step (see BulletWorld::step).
    JointState* axle = nullptr;

    // Applied since the last step.
    Vec3 force{}, acceleration{}, impulse{}, velocityChange{};
    Vec3 torque{}, angularAcceleration{}, angularImpulse{}, angularVelocityChange{};
    Vec3 preSolveVelocity{};      // this step's velocity just before the solver
    btVector3 sweepFrom{0, 0, 0}; // continuous detection: the centre of mass before the library's step
    btTransform lastFinite = btTransform::getIdentity(); // the last placement without NaN or infinity
    bool nonFiniteReported = false;
    // The object's world placement after the last step, to notice when someone moves it.
    Vec3 lastPosition{};
    Quat lastRotation{};

    void clearApplied() {
        force = acceleration = impulse = velocityChange = Vec3{};
        torque = angularAcceleration = angularImpulse = angularVelocityChange = Vec3{};
    }
    // The library's body frame sits at the centre of mass, turned like the object.
    btTransform frameFor(const Vec3& p, const Quat& q) const {
        return btTransform(toBt(q), toBt(p + q * com));
    }
};

struct JointState {
    Joint* owner = nullptr;
    BulletWorld* world = nullptr;

    // Taken when the joint is created: the joint frame in each object's unscaled frame (the connected side:
    // in world axes when there is no connected body), and the settings it was made from.
    bool captured = false;
    bool toWorld = false;
    Vec3 ownPosition{}, otherPosition{};
    Quat ownRotation{}, otherRotation{};
    Handle<Body> ownBody, connected;
    Vec3 anchor{}, axis{}, secondaryAxis{};
    bool enableCollision = false;

    // While the library has it.
    BodyState* own = nullptr;
    BodyState* other = nullptr; // nullptr: the world
    Vec3 ownCom{}, otherCom{};  // the centres of mass the frames were made with
    std::unique_ptr<JointConstraint> main;
    btJointFeedback feedback{};
    int rotateOrder = -1;
    JointAxis applied[6]; // the settings of the last step
    // This step's drive of the own body's axle (see JointConstraint), set before the library's step.
    int driveAxis = -1;
    float driveCap = 0, driveTorque = 0;
    int heldAtLimit[6] = {}; // a stiff sprung axis held at its lower (-1) or upper (1) limit
    bool warned = false;
};

inline bool finite(const btVector3& v) {
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}
inline bool finite(const btTransform& t) {
    const btQuaternion q = t.getRotation();
    return finite(t.getOrigin()) && std::isfinite(q.x()) && std::isfinite(q.y()) && std::isfinite(q.z()) &&
           std::isfinite(q.w());
}

} // namespace Brackenfold::Engine::detail
