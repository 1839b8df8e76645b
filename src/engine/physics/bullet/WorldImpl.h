#pragma once

// Private to src/engine/physics/bullet: the state of one Bullet world, shared by the files that make up
// BulletWorld (the world and registration, shapes, compounds, joints, the step, contacts, queries), and the
// helpers more than one of them uses.

#include "engine/physics/BulletWorld.h"
#include "engine/physics/ContactEvents.h"
#include "engine/physics/bullet/BulletState.h"
#include "engine/physics/bullet/PairFilters.h"

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Brackenfold::Engine {

class Transform;

namespace detail {

inline constexpr int kDefaultIterations = 6;

inline Vec3 absolute(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Shapes.cpp: builds the library shape from the collider's description and its object's scale. False when
// there is nothing to build (a mesh shape without a mesh).
bool buildShape(ColliderState& c);

// Compounds.cpp: takes a collider out of its body's compound, or its own object out of the world.
void unplace(btDiscreteDynamicsWorld& world, ColliderState& c);

// JointMaking.cpp: the library's Euler order for a joint's axes, and a joint's free spin axis (-1: none).
int rotateOrderFor(const JointAxis (&axes)[6]);
int freeAxleOf(const Joint& joint);

} // namespace detail

struct BulletWorld::Impl {
    // A pair of colliders that touched in the last step: ids in order, and what the first contact told.
    struct Touch {
        bool trigger = false;
        Handle<Collider> first, second;
        Handle<Body> firstBody, secondBody;
        Vec3 point{}, normal{};  // normal towards the first
        Vec3 relativeVelocity{}; // first's body minus second's
    };
    using Key = std::pair<std::uint64_t, std::uint64_t>;

    explicit Impl(Scene& s) : scene(s) {}

    Scene& scene;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    detail::PairFilter filter;

    std::vector<detail::BodyState*> bodies;        // enabling order
    std::vector<detail::BodyState*> parentsFirst;  // for writing placements back
    std::vector<detail::ColliderState*> colliders; // enabling order
    std::vector<detail::JointState*> joints;       // enabling order
    std::vector<Handle<Joint>> broken;             // broke in this step: their events follow the contacts
    std::vector<ContactEvent> events;              // of the last step, until they are delivered
    std::uint64_t nextId = 1;
    std::uint64_t tableRevision = ~std::uint64_t{0};
    float appliedSleep = -1;
    std::vector<std::pair<Key, Touch>> touching; // ordered by key
    // A touching contact point of the last step (a buffer kept from step to step).
    struct Found {
        Key key;
        const btManifoldPoint* point;
        detail::ColliderState* first;
        detail::ColliderState* second;
        bool trigger, swap;
    };
    std::vector<Found> found;
    // A compound member directly under its body's object: the local placement and centre its placement
    // under the body was last taken from (see syncBeforeStep).
    struct MemberLocal {
        Vec3 position{}, scale{}, centre{};
        Quat rotation{};
    };
    std::unordered_map<const detail::ColliderState*, MemberLocal> memberLocals;

    void reenter(btCollisionObject& o) {
        if (auto* rb = btRigidBody::upcast(&o)) {
            world.removeRigidBody(rb);
            world.addRigidBody(rb);
        } else {
            world.removeCollisionObject(&o);
            world.addCollisionObject(&o);
        }
    }
};

// The library-side names every file of the world's implementation uses.
using detail::BodyState;
using detail::ColliderState;
using detail::fromBt;
using detail::JointConstraint;
using detail::JointState;
using detail::ObjectEntry;
using detail::toBt;

} // namespace Brackenfold::Engine
