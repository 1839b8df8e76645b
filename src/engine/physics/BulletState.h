#pragma once

// Private to src/engine/physics: the library objects behind the components. Only the physics .cpp files
// include this header; no engine or game header may.

#include "engine/core/Quat.h"
#include "engine/core/Vec.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"

#include <btBulletDynamicsCommon.h>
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

    // Applied since the last step.
    Vec3 force{}, acceleration{}, impulse{}, velocityChange{};
    Vec3 torque{}, angularAcceleration{}, angularImpulse{}, angularVelocityChange{};
    Vec3 preSolveVelocity{}; // this step's velocity just before the solver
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

} // namespace Brackenfold::Engine::detail
