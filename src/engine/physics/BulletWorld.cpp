#include "engine/physics/BulletWorld.h"

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletState.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Mesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace Brackenfold::Engine {

using detail::BodyState;
using detail::ColliderState;
using detail::fromBt;
using detail::JointConstraint;
using detail::JointState;
using detail::ObjectEntry;
using detail::toBt;

namespace {

constexpr float kMaxQueryDistance = 100000.0f;
// A contact point closer than this (or one the solver pushed on) counts as touching.
constexpr float kTouchSlop = 0.001f;
constexpr int kDefaultIterations = 6;
constexpr float kRadians = 0.01745329252f;
// Joints: the error reduction of hard (locked or limited) rows, the largest constraint-force mixing a soft
// lock may have (the library's row iteration converges like CFM^n, see ARCHITECTURE.md), and the row scale
// that stands for "never breaks" when only one of the break values is finite. Turning fast, the locked rows
// lag by each step's drift over the ERP (ARCHITECTURE.md "Joints"): 0.9 keeps a brake turn's wheels close.
constexpr float kHardErp = 0.9f;
// Limit rows are speculative in the library (an axis may close at most ERP × its distance to a limit per
// step), so a low value would brake every approach to a limit.
constexpr float kLimitErp = 0.9f;
// How far (m or rad) a stiff sprung axis may pass a limit before the limit takes it.
constexpr float kLimitSlop = 1e-4f;
constexpr float kMaxSoftCfm = 0.3f;
constexpr float kNeverBreakScale = 1024.0f;

const ObjectEntry* entryOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectEntry*>(o->getUserPointer()) : nullptr;
}

const ColliderState* colliderOfShape(const btCollisionShape* s) {
    return s ? static_cast<const ColliderState*>(s->getUserPointer()) : nullptr;
}

// The collider of a collision object; for a body, the compound member with the given index.
ColliderState* colliderOf(const ObjectEntry& e, int childIndex) {
    if (e.kind != ObjectEntry::Kind::Body) return e.collider;
    const btCompoundShape* compound = e.body->compound.get();
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    return static_cast<ColliderState*>(compound->getChildShape(childIndex)->getUserPointer());
}

std::uint32_t layersOf(const ObjectEntry& e) {
    return e.kind == ObjectEntry::Kind::Body ? e.body->layers : 1u << e.collider->layer;
}

// Whether two objects may make contacts at all: something must move (a body on at least one side), a body
// never touches its own colliders, and some pair of their colliders' layers must collide.
bool mayTouch(const ObjectEntry& a, const ObjectEntry& b, const LayerTable& table) {
    if (!a.body && !b.body) return false;
    if (a.body && a.body == b.body) return false;
    // Some layer of one side collides with some layer of the other (the broadphase asks this for every
    // overlapping pair in every step, so only the layers a side has are visited).
    const std::uint32_t other = layersOf(b);
    for (std::uint32_t own = layersOf(a); own != 0; own &= own - 1)
        if (table.row(std::countr_zero(own)) & other) return true;
    return false;
}

// Collider by collider inside compounds: the library asks this for every pair of member shapes.
bool memberPairCollides(const btCollisionShape* a, const btCollisionShape* b) {

    const ColliderState* ca = colliderOfShape(a);
    const ColliderState* cb = colliderOfShape(b);
    if (!ca || !cb) return true;
    return ca->table->collides(ca->layer, cb->layer);
}

const ColliderState* colliderOfWrapper(const btCollisionObjectWrapper* w) {
    if (const ColliderState* c = colliderOfShape(w->getCollisionShape())) return c;
    const ObjectEntry* e = entryOf(w->getCollisionObject());
    return e && e->kind != ObjectEntry::Kind::Body ? e->collider : nullptr;
}

// Friction and bounciness per collider, the means of the two sides.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const ColliderState* a = colliderOfWrapper(w0);
    const ColliderState* b = colliderOfWrapper(w1);
    if (!a || !b) return false;
    cp.m_combinedFriction = 0.5f * (a->owner->friction() + b->owner->friction());
    cp.m_combinedRestitution = 0.5f * (a->owner->bounciness() + b->owner->bounciness());
    return true;
}

struct PairFilter final : btOverlapFilterCallback {
    const LayerTable* table = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ObjectEntry* a = entryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ObjectEntry* b = entryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        return mayTouch(*a, *b, *table);
    }
};

// Queries see colliders, not triggers, with a layer mask.
bool queryMaySee(const btBroadphaseProxy* proxy, std::uint32_t mask) {
    const ObjectEntry* e = entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!e || e->kind == ObjectEntry::Kind::Trigger) return false;
    return (layersOf(*e) & mask) != 0;
}

const ColliderState* visibleHit(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info,
                                std::uint32_t mask) {
    const ObjectEntry* e = entryOf(o);
    if (!e || e->kind == ObjectEntry::Kind::Trigger) return nullptr;
    const ColliderState* c = colliderOf(*e, info ? info->m_triangleIndex : -1);
    if (!c || !(mask >> c->layer & 1u)) return nullptr;
    return c;
}

struct RayProbe final : btCollisionWorld::RayResultCallback {
    std::uint32_t mask = kAllLayers;
    const ColliderState* hit = nullptr;
    btVector3 normal{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override { return queryMaySee(proxy, mask); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const ColliderState* c = visibleHit(r.m_collisionObject, r.m_localShapeInfo, mask);
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        normal = normalInWorld ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct SweepProbe final : btCollisionWorld::ConvexResultCallback {
    std::uint32_t mask = kAllLayers;
    const ColliderState* hit = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override { return queryMaySee(proxy, mask); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        const ColliderState* c = visibleHit(r.m_hitCollisionObject, r.m_localShapeInfo, mask);
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        hit = c;
        point = r.m_hitPointLocal; // world space for sweeps, despite the name
        normal = normalInWorld ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct OverlapProbe final : btCollisionWorld::ContactResultCallback {
    std::uint32_t mask = kAllLayers;
    const btCollisionObject* self = nullptr;
    std::vector<const ColliderState*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override { return queryMaySee(proxy, mask); }
    btScalar addSingleResult(btManifoldPoint&, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
        const ColliderState* c = colliderOfWrapper(other);
        if (c && c->kind != ObjectEntry::Kind::Trigger && (mask >> c->layer & 1u) &&
            std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

float maxAbs(const Vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

Vec3 absolute(const Vec3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The collider's world placement: its object's placement with the centre offset (scaled).
std::pair<Vec3, Quat> colliderPlacement(const Collider& c) {
    const Transform& t = c.transform();
    return {t.transformPoint(c.centre()), t.rotation()};
}

} // namespace

// ---- the world --------------------------------------------------------------------------------------------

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
    PairFilter filter;

    std::vector<BodyState*> bodies;        // enabling order
    std::vector<BodyState*> parentsFirst;  // for writing placements back
    std::vector<ColliderState*> colliders; // enabling order
    std::vector<JointState*> joints;       // enabling order
    std::vector<Handle<Joint>> broken;     // broke in the last step: their calls are due
    std::uint64_t nextId = 1;
    std::uint64_t tableRevision = ~std::uint64_t{0};
    float appliedSleep = -1;
    std::vector<std::pair<Key, Touch>> touching; // ordered by key
    // A touching contact point of the last step (a buffer kept from step to step).
    struct Found {
        Key key;
        const btManifoldPoint* point;
        ColliderState* first;
        ColliderState* second;
        bool trigger, swap;
    };
    std::vector<Found> found;
    // A compound member directly under its body's object: the local placement and centre its placement
    // under the body was last taken from (see syncBeforeStep).
    struct MemberLocal {
        Vec3 position{}, scale{}, centre{};
        Quat rotation{};
    };
    std::unordered_map<const ColliderState*, MemberLocal> memberLocals;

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

BulletWorld::BulletWorld(Scene& scene) : impl_(std::make_unique<Impl>(scene)) {
    // Library-wide hooks; they only read what the shapes and objects point at, so every world shares them.
    gCompoundChildShapePairCallback = &memberPairCollides;
    gCompoundCompoundChildShapePairCallback = &memberPairCollides;
    gContactAddedCallback = &combineMaterials;

    Impl& w = *impl_;
    w.filter.table = &layers_;
    w.world.getPairCache()->setOverlapFilterCallback(&w.filter);
    w.world.setGravity(btVector3(0, 0, 0)); // gravity is applied by this layer, before drag
    btContactSolverInfo& info = w.world.getSolverInfo();
    // One friction direction per contact, along the sliding velocity: friction opposes the slide with at most
    // mu × N, as Coulomb friction does. Two directions clamp each to mu × N on its own, which lets a contact
    // hold up to 1.4 × mu × N sideways and keeps a tank from turning on its tracks.
    info.m_solverMode &= ~SOLVER_USE_2_FRICTION_DIRECTIONS;
    info.m_numIterations = kDefaultIterations;
    w.world.setForceUpdateAllAabbs(false);
}

BulletWorld::~BulletWorld() {
    // Components still registered (a scene freed without unloading) let go of the library objects here.
    Impl& w = *impl_;
    for (JointState* j : w.joints) {
        unmakeJoint(*j);
        j->world = nullptr;
    }
    for (ColliderState* c : w.colliders) {
        if (c->object && c->placed) w.world.removeCollisionObject(c->object.get());
        c->placed = false;
        c->world = nullptr;
    }
    for (BodyState* b : w.bodies) {
        if (b->inWorld) w.world.removeRigidBody(b->rigid.get());
        b->inWorld = false;
        b->world = nullptr;
    }
}

BulletWorld* BulletWorld::of(const Component& component) {
    if (!component.scene().hasRuntime()) return nullptr;
    return dynamic_cast<BulletWorld*>(&component.scene().physics());
}

std::unique_ptr<PhysicsWorld> makeBulletWorld(Scene& scene) {
    return std::make_unique<BulletWorld>(scene);
}

void registerPhysicsComponents(ComponentRegistry& registry) {
    registry.add<Body>();
    registry.add<SphereShape>();
    registry.add<BoxShape>();
    registry.add<CapsuleShape>();
    registry.add<ConvexShape>();
    registry.add<MeshShape>();
    registry.add<FixedJoint>();
    registry.add<HingeJoint>();
    registry.add<ConfigurableJoint>();
}

// ---- registration -----------------------------------------------------------------------------------------

void BulletWorld::addBody(Body& body) {
    auto state = std::make_unique<BodyState>();
    BodyState& b = *state;
    b.owner = &body;
    b.world = this;
    b.compound = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, b.compound.get(), btVector3(1, 1, 1));
    info.m_friction = 0.6f;
    b.rigid = std::make_unique<btRigidBody>(info);
    b.entry.kind = ObjectEntry::Kind::Body;
    b.entry.body = &b;
    b.rigid->setUserPointer(&b.entry);
    b.rigid->setFlags(BT_DISABLE_WORLD_GRAVITY); // no gyroscopic term either: the step order is ours
    b.rigid->setGravity(btVector3(0, 0, 0));
    b.rigid->setDamping(0, 0);
    b.rigid->setCollisionFlags(b.rigid->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    const float speed = std::sqrt(2.0f * sleepThreshold_);
    b.rigid->setSleepingThresholds(speed, speed);
    b.lastPosition = body.transform().position();
    b.lastRotation = body.transform().rotation();
    b.rigid->setWorldTransform(b.frameFor(b.lastPosition, b.lastRotation));
    b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
    b.lastFinite = b.rigid->getWorldTransform();
    detail::applyLocks(*b.rigid, body.locks_);
    body.state_ = std::move(state);
    b.rigid->setLinearVelocity(toBt(body.velocity_));
    b.rigid->setAngularVelocity(toBt(body.angularVelocity_));
    impl_->bodies.push_back(&b);
    dirty_ = true;
}

void BulletWorld::removeBody(Body& body) {
    BodyState* b = body.state_.get();
    if (!b) return;
    Impl& w = *impl_;
    body.velocity_ = fromBt(b->rigid->getLinearVelocity());
    body.angularVelocity_ = fromBt(b->rigid->getAngularVelocity());
    for (JointState* j : w.joints)
        if (j->own == b || j->other == b) unmakeJoint(*j); // made again when both bodies are back
    if (b->inWorld) w.world.removeRigidBody(b->rigid.get());
    for (ColliderState* c : w.colliders) {
        if (c->body != b) continue;
        if (c->placed && c->object) w.world.removeCollisionObject(c->object.get());
        c->object.reset();
        c->placed = false;
        c->body = nullptr;
        c->entry.body = nullptr;
    }
    w.bodies.erase(std::remove(w.bodies.begin(), w.bodies.end(), b), w.bodies.end());
    w.parentsFirst.erase(std::remove(w.parentsFirst.begin(), w.parentsFirst.end(), b), w.parentsFirst.end());
    body.state_.reset();
    dirty_ = true;
}

void BulletWorld::hierarchyChanged(Node& /*node*/) {
    dirty_ = true;
}

void BulletWorld::addCollider(Collider& collider) {
    auto state = std::make_unique<ColliderState>();
    state->owner = &collider;
    state->world = this;
    state->table = &layers_;
    state->id = impl_->nextId++;
    state->layer = collider.node().layer();
    impl_->colliders.push_back(state.get());
    collider.state_ = std::move(state);
    dirty_ = true;
}

namespace {

void unplace(btDiscreteDynamicsWorld& world, ColliderState& c) {
    if (!c.placed) return;
    if (c.kind == ObjectEntry::Kind::Body) {
        BodyState& b = *c.body;
        b.compound->removeChildShape(c.shape.get());
        b.children.erase(std::remove(b.children.begin(), b.children.end(), &c), b.children.end());
        b.compoundDirty = true;
    } else if (c.object) {
        world.removeCollisionObject(c.object.get());
        c.object.reset();
    }
    c.placed = false;
    c.body = nullptr;
    c.entry.body = nullptr;
    c.childIndex = -1;
}

} // namespace

void BulletWorld::removeCollider(Collider& collider) {
    ColliderState* c = collider.state_.get();
    if (!c) return;
    Impl& w = *impl_;
    unplace(w.world, *c);
    w.memberLocals.erase(c);
    w.colliders.erase(std::remove(w.colliders.begin(), w.colliders.end(), c), w.colliders.end());
    collider.state_.reset();
    dirty_ = true;
}

// ---- joints -----------------------------------------------------------------------------------------------

void BulletWorld::addJoint(Joint& joint) {
    auto state = std::make_unique<JointState>();
    state->owner = &joint;
    state->world = this;
    captureJoint(*state);
    impl_->joints.push_back(state.get());
    joint.state_ = std::move(state);
}

void BulletWorld::removeJoint(Joint& joint) {
    JointState* j = joint.state_.get();
    if (!j) return;
    Impl& w = *impl_;
    unmakeJoint(*j);
    w.joints.erase(std::remove(w.joints.begin(), w.joints.end(), j), w.joints.end());
    joint.state_.reset();
}

void BulletWorld::rebuildJoint(Joint& joint) {
    JointState* j = joint.state_.get();
    if (!j || joint.broken_) return;
    unmakeJoint(*j);
    captureJoint(*j);
}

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

// The library's Euler decomposition keeps its middle axis within ±90°: put there the most restricted
// angular axis (locked, then sprung, then limited), never a free one unless all are free.
int rotateOrderFor(const JointAxis (&axes)[6]) {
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

// The joint's free spin axis: the one angular axis that turns freely (no spring, no motor of its own) while
// the other two are locked, as a wheel on its axle; -1 when there is none.
int freeAxleOf(const Joint& joint) {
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

} // namespace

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
        const float unit = angular ? kRadians : 1.0f; // degrees to radians on angular axes
        // The library's angles turn the other way: it measures the connected body against the own one.
        const float sign = angular ? -1.0f : 1.0f;
        const float lower = std::min(a.lower * unit * sign, a.upper * unit * sign);
        const float upper = std::max(a.lower * unit * sign, a.upper * unit * sign);
        const float target = a.target * unit * sign;
        const float k = std::max(0.0f, a.spring) / unit, d = std::max(0.0f, a.damper) / unit;
        const bool sprung = k > 0 || d > 0;
        const bool limited = a.motion == AxisMotion::Limited;
        bool soft = false, explicitSpring = false;
        if (!sprung || !limited) j.heldAtLimit[i] = 0;
        if (sprung) {
            // The soft lock: an implicit spring-damper, stable at any stiffness, when its CFM is small enough
            // for the library's row iteration to converge. A weaker spring is the library's own explicit
            // spring, stable for weak springs (its stiffness limiter stays on).
            const float inverseMass = rowInverseMass(c, frameA, frameB, i);
            const float hk = h * k;
            const float cfm = inverseMass > 0 ? 1.0f / (h * inverseMass * (hk + d)) : 1;
            const bool stiff = cfm <= kMaxSoftCfm;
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
                c.setParam(BT_CONSTRAINT_STOP_ERP, hk / (hk + d), i);
                c.setParam(BT_CONSTRAINT_STOP_CFM, cfm, i);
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

// ---- making the library objects ---------------------------------------------------------------------------

namespace {

// The first body in the world on the collider's object or above it.
BodyState* findBody(const Collider& c, const BulletWorld* world) {
    for (const Transform* t = &c.transform(); t; t = t->parent())
        for (const auto& comp : t->node().components())
            if (const auto* b = dynamic_cast<const Body*>(comp.get()))
                if (BodyState* s = b->physicsState(); s && s->world == world) return s;
    return nullptr;
}

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++d;
    return d;
}

// Builds the library shape from the collider's description and its object's scale. False when there is
// nothing to build (a mesh shape without a mesh).
bool buildShape(ColliderState& c) {
    c.shapeDirty = false;
    c.shape.reset();
    c.triangles.reset();
    const Collider::ShapeDesc d = c.owner->shape();
    const Vec3 s = absolute(c.owner->transform().lossyScale());
    c.builtScale = s;
    constexpr float kMin = 1e-4f;
    constexpr float kPi = 3.14159265f;
    switch (d.kind) {
    case Collider::ShapeDesc::Kind::Sphere: {
        const float r = std::max(kMin, d.radius * maxAbs(s));
        c.shape = std::make_unique<btSphereShape>(r);
        c.volume = 4.0f / 3.0f * kPi * r * r * r;
        break;
    }
    case Collider::ShapeDesc::Kind::Box: {
        const Vec3 half = max(scale(absolute(d.size), s) * 0.5f, Vec3{kMin, kMin, kMin});
        auto box = std::make_unique<btBoxShape>(toBt(half));
        box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
        c.shape = std::move(box);
        c.volume = 8 * half.x * half.y * half.z;
        break;
    }
    case Collider::ShapeDesc::Kind::Capsule: {
        const int a = std::clamp(d.axis, 0, 2);
        const float across = a == 0 ? std::max(s.y, s.z) : (a == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
        const float r = std::max(kMin, d.radius * across);
        const float cylinder = std::max(0.0f, d.height * s[a] - 2 * r);
        if (a == 0)
            c.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
        else if (a == 1)
            c.shape = std::make_unique<btCapsuleShape>(r, cylinder);
        else
            c.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
        c.volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
        break;
    }
    case Collider::ShapeDesc::Kind::ConvexMesh: {
        if (!d.mesh || d.mesh->vertices.empty()) return false;
        auto hull = std::make_unique<btConvexHullShape>();
        for (const Vec3& v : d.mesh->vertices)
            hull->addPoint(toBt(scale(v, s)), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        btVector3 lo, hi;
        hull->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        c.volume = std::max(kMin, e.x() * e.y() * e.z());
        c.shape = std::move(hull);
        break;
    }
    case Collider::ShapeDesc::Kind::TriangleMesh: {
        if (!d.mesh || d.mesh->indices.size() < 3) return false;
        c.triangles = std::make_unique<btTriangleMesh>();
        const auto& v = d.mesh->vertices;
        const auto& idx = d.mesh->indices;
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) return false;
            c.triangles->addTriangle(toBt(scale(v[idx[i]], s)), toBt(scale(v[idx[i + 1]], s)),
                                     toBt(scale(v[idx[i + 2]], s)));
        }
        c.shape = std::make_unique<btBvhTriangleMeshShape>(c.triangles.get(), true);
        c.volume = 0;
        break;
    }
    }
    c.shape->setUserPointer(&c);
    return true;
}

// Whether the object and everything above it have a scale of exactly one (their world placements are then
// rigid: rotation and position only).
bool unscaledFrom(const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        if (!(p->localScale() == Vec3{1, 1, 1})) return false;
    return true;
}

// The collider's placement in its body's unscaled frame.
std::pair<Vec3, Quat> placementInBody(const ColliderState& c) {
    const Transform& bt = c.body->owner->transform();
    const auto [p, q] = colliderPlacement(*c.owner);
    const Quat inv = inverse(bt.rotation());
    return {inv * (p - bt.position()), normalized(inv * q)};
}

// Mass, centre of mass and inertia from the members; the members placed about the centre of mass.
void updateMass(BodyState& b) {
    b.massDirty = false;
    Body& body = *b.owner;
    float total = 0;
    Vec3 weighted{};
    for (const ColliderState* c : b.children) {
        total += c->volume;
        weighted += c->placedPosition * c->volume;
    }
    const Vec3 previousCom = b.com;
    b.com = body.hasFixedCentreOfMass() ? body.centreOfMass() : (total > 0 ? weighted / total : Vec3{});
    const float m = body.mass();
    btVector3 inertia(0, 0, 0);
    for (const ColliderState* c : b.children) {
        const float share = total > 0 ? m * c->volume / total : 0;
        btVector3 own(0, 0, 0);
        c->shape->calculateLocalInertia(share, own);
        const btMatrix3x3 r(toBt(c->placedRotation));
        const Vec3 d = c->placedPosition - b.com;
        const float dd = dot(d, d);
        for (int i = 0; i < 3; ++i) {
            float rotated = 0; // the diagonal of R diag(own) Rᵀ; products of inertia are left out
            for (int k = 0; k < 3; ++k)
                rotated += r[i][k] * r[i][k] * own[k];
            inertia[i] += rotated + share * (dd - d[i] * d[i]);
        }
    }
    // A body without volume turns like a ball of 1 m across.
    for (int i = 0; i < 3; ++i)
        if (!(inertia[i] > 1e-9f)) inertia[i] = 0.1f * m;
    for (std::size_t i = 0; i < b.children.size(); ++i) {
        const ColliderState* c = b.children[i];
        b.compound->updateChildTransform(
            static_cast<int>(i), btTransform(toBt(c->placedRotation), toBt(c->placedPosition - b.com)),
            false);
    }
    b.compound->recalculateLocalAabb();
    btRigidBody& rb = *b.rigid;
    int flags = rb.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (body.isKinematic()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setMassProps(m, inertia);
        if (rb.getActivationState() == DISABLE_DEACTIVATION) rb.forceActivationState(ACTIVE_TAG);
    }
    rb.setCollisionFlags(flags);
    detail::applyLocks(rb, body.locks());
    // The object stays where it is; the library's frame moves with the centre of mass. (A kinematic body's
    // previous frame is left alone: the library derives its velocity from it.)
    if (!(b.com == previousCom) || !b.inWorld) {
        const Transform& t = body.transform();
        rb.setWorldTransform(b.frameFor(t.position(), t.rotation()));
        if (!body.isKinematic()) rb.setInterpolationWorldTransform(rb.getWorldTransform());
        b.lastFinite = rb.getWorldTransform();
    }
    rb.updateInertiaTensor();
}

} // namespace

void BulletWorld::refresh() {
    if (!dirty_) return;
    dirty_ = false;
    Impl& w = *impl_;
    for (ColliderState* c : w.colliders) {
        BodyState* body = findBody(*c->owner, this);
        ObjectEntry::Kind kind = c->owner->isTrigger() ? ObjectEntry::Kind::Trigger
                                 : body                ? ObjectEntry::Kind::Body
                                                       : ObjectEntry::Kind::Static;
        if (c->placed && (c->shapeDirty || c->kind != kind || c->body != body)) unplace(w.world, *c);
        if (c->placed) continue;
        if ((c->shapeDirty || !c->shape) && !buildShape(*c)) {
            if (!c->warned)
                log().warning("Collider on '" + c->owner->node().path() + "' has no mesh to collide with.");
            c->warned = true;
            continue;
        }
        if (kind == ObjectEntry::Kind::Body &&
            c->owner->shape().kind == Collider::ShapeDesc::Kind::TriangleMesh) {
            if (!c->warned)
                log().warning("Triangle mesh on '" + c->owner->node().path() +
                              "' belongs to a body; only static geometry may use one. Left out.");
            c->warned = true;
            continue;
        }
        c->kind = kind;
        c->body = body;
        c->layer = c->owner->node().layer();
        c->placed = true;
        if (kind == ObjectEntry::Kind::Body) {
            body->children.push_back(c);
            body->compoundDirty = true;
            continue;
        }
        c->entry.kind = kind;
        c->entry.body = body;
        c->entry.collider = c;
        c->object = std::make_unique<btCollisionObject>();
        btCollisionObject& o = *c->object;
        o.setCollisionShape(c->shape.get());
        o.setUserPointer(&c->entry);
        o.setFriction(c->owner->friction());
        o.setRestitution(c->owner->bounciness());
        int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (kind == ObjectEntry::Kind::Trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT;
            o.forceActivationState(DISABLE_DEACTIVATION); // overlaps with sleeping bodies keep being seen
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
        }
        o.setCollisionFlags(flags);
        const auto [p, q] = colliderPlacement(*c->owner);
        c->placedPosition = p;
        c->placedRotation = q;
        o.setWorldTransform(btTransform(toBt(q), toBt(p)));
        w.world.addCollisionObject(&o);
    }

    for (BodyState* b : w.bodies) {
        if (b->compoundDirty) {
            b->compoundDirty = false;
            b->massDirty = true;
            while (b->compound->getNumChildShapes() > 0)
                b->compound->removeChildShapeByIndex(b->compound->getNumChildShapes() - 1);
            b->layers = 0;
            for (std::size_t i = 0; i < b->children.size(); ++i) {
                ColliderState* c = b->children[i];
                w.memberLocals.erase(c);
                const auto [p, q] = placementInBody(*c);
                c->placedPosition = p;
                c->placedRotation = q;
                c->childIndex = static_cast<int>(i);
                b->layers |= 1u << c->layer;
                b->compound->addChildShape(btTransform(toBt(q), toBt(p)), c->shape.get());
            }
            if (b->inWorld) w.world.removeRigidBody(b->rigid.get());
            updateMass(*b);
            w.world.addRigidBody(b->rigid.get());
            b->inWorld = true;
        } else if (b->massDirty) {
            updateMass(*b);
        }
        b->depth = depthOf(b->owner->transform());
    }
    w.parentsFirst = w.bodies;
    std::stable_sort(w.parentsFirst.begin(), w.parentsFirst.end(),
                     [](const BodyState* a, const BodyState* b) { return a->depth < b->depth; });
}

Log& BulletWorld::log() {
    return impl_->scene.runtime().log();
}

// ---- the step ---------------------------------------------------------------------------------------------

void BulletWorld::syncBeforeStep() {
    Impl& w = *impl_;
    refresh();

    // The layer table changed: every pair is filtered again.
    if (layers_.revision() != w.tableRevision) {
        w.tableRevision = layers_.revision();
        for (BodyState* b : w.bodies)
            if (b->inWorld) w.reenter(*b->rigid);
        for (ColliderState* c : w.colliders)
            if (c->object && c->placed) w.reenter(*c->object);
    }
    if (sleepThreshold_ != w.appliedSleep) {
        w.appliedSleep = sleepThreshold_;
        const float speed = std::sqrt(2.0f * sleepThreshold_);
        for (BodyState* b : w.bodies)
            b->rigid->setSleepingThresholds(speed, speed);
    }

    // Objects moved, turned, scaled or put on another layer since the last step.
    for (ColliderState* c : w.colliders) {
        if (!c->placed) continue;
        Collider& col = *c->owner;
        const int layer = col.node().layer();
        if (layer != c->layer) {
            c->layer = layer;
            if (c->kind == ObjectEntry::Kind::Body) {
                c->body->compoundDirty = true; // re-entering drops contacts made under the old layer
                dirty_ = true;
            } else {
                w.reenter(*c->object);
            }
        }
        if (absolute(col.transform().lossyScale()) != c->builtScale) {
            c->shapeDirty = true;
            dirty_ = true;
            continue;
        }
        if (c->kind == ObjectEntry::Kind::Body) continue; // members follow below, with their body
        const auto [p, q] = colliderPlacement(col);
        if (p == c->placedPosition && q == c->placedRotation) continue;
        c->placedPosition = p;
        c->placedRotation = q;
        c->object->setWorldTransform(btTransform(toBt(q), toBt(p)));
        w.world.updateSingleAabb(c->object.get());
    }
    refresh();

    for (BodyState* b : w.bodies) {
        btRigidBody& rb = *b->rigid;
        const Transform& t = b->owner->transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (b->owner->kinematic_) {
            rb.setWorldTransform(b->frameFor(p, q)); // the library derives its velocity from the move
        } else if (p != b->lastPosition || q != b->lastRotation) {
            rb.setWorldTransform(b->frameFor(p, q));
            rb.setInterpolationWorldTransform(rb.getWorldTransform());
            rb.updateInertiaTensor();
            rb.activate(true);
        }
        b->lastPosition = p;
        b->lastRotation = q;
        // Members on other objects follow their objects' placement under the body.
        bool moved = false;
        for (std::size_t i = 0; i < b->children.size(); ++i) {
            ColliderState* c = b->children[i];
            if (&c->owner->node() == &b->owner->node()) continue; // fixed under the body
            // A member whose object hangs directly under the body's object, with no scale on the body's
            // object or above it, sits in the body's frame at its local placement (and centre): while those
            // are unchanged its placement under the body is too, and the round trip through world space
            // would only bring rounding noise (which re-made the compound and the mass every step).
            const Transform& ct = c->owner->transform();
            if (ct.parent() == &b->owner->transform() && unscaledFrom(*ct.parent())) {
                Impl::MemberLocal now{ct.localPosition(), ct.localScale(), c->owner->centre(),
                                      ct.localRotation()};
                auto [at, added] = w.memberLocals.try_emplace(c, now);
                const Impl::MemberLocal& was = at->second;
                if (!added && was.position == now.position && was.scale == now.scale &&
                    was.centre == now.centre && was.rotation == now.rotation)
                    continue;
                at->second = now;
            }
            const auto [cp, cq] = placementInBody(*c);
            if (cp == c->placedPosition && cq == c->placedRotation) continue;
            c->placedPosition = cp;
            c->placedRotation = cq;
            b->compound->updateChildTransform(static_cast<int>(i), btTransform(toBt(cq), toBt(cp - b->com)),
                                              false);
            moved = true;
        }
        if (moved) {
            b->compound->recalculateLocalAabb();
            if (!b->owner->hasFixedCentreOfMass()) b->massDirty = true;
            rb.activate(true);
        }
        if (b->massDirty) updateMass(*b);
    }
}

void BulletWorld::simulate(Scene& /*scene*/, float h) {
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

// ---- contacts ---------------------------------------------------------------------------------------------

namespace {

template <class F> void callComponents(Node& node, F&& call) {
    const Handle<Node> alive(&node);
    const std::vector<std::shared_ptr<Component>> list = node.components();
    for (const auto& c : list) {
        if (!alive) return;
        if (c->isLive()) call(*c);
    }
}

} // namespace

void BulletWorld::dispatchContacts(Scene& /*scene*/) {
    Impl& w = *impl_;
    std::vector<Impl::Found>& found = w.found;
    found.clear();
    const int n = w.dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = w.dispatcher.getManifoldByIndexInternal(i);
        const ObjectEntry* e0 = entryOf(m->getBody0());
        const ObjectEntry* e1 = entryOf(m->getBody1());
        if (!e0 || !e1) continue;
        const bool trigger = e0->kind == ObjectEntry::Kind::Trigger || e1->kind == ObjectEntry::Kind::Trigger;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            const bool touches = trigger ? pt.getDistance() <= 0
                                         : (pt.getDistance() <= kTouchSlop || pt.getAppliedImpulse() > 0);
            if (!touches) continue;
            ColliderState* c0 = colliderOf(*e0, pt.m_index0);
            ColliderState* c1 = colliderOf(*e1, pt.m_index1);
            if (!c0 || !c1 || !layers_.collides(c0->layer, c1->layer)) continue;
            const bool swap = c1->id < c0->id;
            const Impl::Key key = swap ? Impl::Key{c1->id, c0->id} : Impl::Key{c0->id, c1->id};
            found.push_back({key, &pt, swap ? c1 : c0, swap ? c0 : c1, trigger, swap});
        }
    }
    // Ordered by pair; within a pair the first point found tells about it.
    std::stable_sort(found.begin(), found.end(),
                     [](const Impl::Found& a, const Impl::Found& b) { return a.key < b.key; });
    std::vector<std::pair<Impl::Key, Impl::Touch>> now;
    now.reserve(found.size());
    for (const Impl::Found& f : found) {
        if (!now.empty() && now.back().first == f.key) continue;
        const btManifoldPoint& pt = *f.point;
        Impl::Touch t;
        t.trigger = f.trigger;
        t.first = f.first->owner;
        t.second = f.second->owner;
        t.firstBody = f.first->body ? f.first->body->owner : nullptr;
        t.secondBody = f.second->body ? f.second->body->owner : nullptr;
        t.point = (fromBt(pt.getPositionWorldOnA()) + fromBt(pt.getPositionWorldOnB())) * 0.5f;
        const Vec3 towards0 = fromBt(pt.m_normalWorldOnB); // from body 1 towards body 0
        t.normal = f.swap ? -towards0 : towards0;
        const Vec3 v0 = f.first->body && !f.trigger ? f.first->body->preSolveVelocity : Vec3{};
        const Vec3 v1 = f.second->body && !f.trigger ? f.second->body->preSolveVelocity : Vec3{};
        t.relativeVelocity = v0 - v1;
        now.emplace_back(f.key, std::move(t));
    }
    auto has = [](const std::vector<std::pair<Impl::Key, Impl::Touch>>& list, const Impl::Key& key) {
        const auto at =
            std::lower_bound(list.begin(), list.end(), key,
                             [](const auto& entry, const Impl::Key& k) { return entry.first < k; });
        return at != list.end() && at->first == key;
    };

    std::vector<std::pair<int, Impl::Touch>> events; // 0 entered, 1 staying, 2 left
    for (const auto& [key, t] : now) {
        if (!has(w.touching, key))
            events.push_back({0, t});
        else if (t.trigger)
            events.push_back({1, t});
    }
    for (const auto& [key, t] : w.touching)
        if (t.trigger && !has(now, key)) events.push_back({2, t});
    w.touching = std::move(now);

    for (const auto& [kind, t] : events) {
        if (t.trigger) {
            for (int side = 0; side < 2; ++side) {
                Collider* own = side == 0 ? t.first.get() : t.second.get();
                Collider* other = side == 0 ? t.second.get() : t.first.get();
                if (!own || !other) break;
                callComponents(own->node(), [&](Component& c) {
                    if (kind == 0)
                        c.onTriggerEntered(*other);
                    else if (kind == 1)
                        c.onTriggerStaying(*other);
                    else
                        c.onTriggerLeft(*other);
                });
            }
            continue;
        }
        for (int side = 0; side < 2; ++side) {
            Collider* own = side == 0 ? t.first.get() : t.second.get();
            Collider* other = side == 0 ? t.second.get() : t.first.get();
            if (!own || !other) break;
            Collision hit;
            hit.collider = other;
            hit.ownCollider = own;
            hit.body = side == 0 ? t.secondBody.get() : t.firstBody.get();
            hit.relativeVelocity = side == 0 ? t.relativeVelocity : -t.relativeVelocity;
            hit.point = t.point;
            hit.normal = side == 0 ? t.normal : -t.normal;
            Body* ownBody = side == 0 ? t.firstBody.get() : t.secondBody.get();
            Node& ownNode = own->node();
            callComponents(ownNode, [&](Component& c) { c.onCollisionEntered(hit); });
            if (ownBody && &ownBody->node() != &ownNode)
                callComponents(ownBody->node(), [&](Component& c) { c.onCollisionEntered(hit); });
        }
    }

    // Joints that broke in the step.
    const std::vector<Handle<Joint>> broken = std::move(w.broken);
    w.broken.clear();
    for (const Handle<Joint>& j : broken) {
        if (!j) continue;
        const float force = j->breakForce;
        callComponents(j->node(), [&](Component& c) { c.onJointBroken(force); });
    }
}

// ---- queries ----------------------------------------------------------------------------------------------

bool BulletWorld::castRay(const Vec3& origin, const Vec3& direction, float maxDistance, QueryHit& hit,
                          std::uint32_t layerMask) {
    const Vec3 dir = normalized(direction);
    if (lengthSquared(dir) == 0 || !(maxDistance > 0)) return false;
    refresh();
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RayProbe probe;
    probe.mask = layerMask;
    impl_->world.rayTest(from, to, probe);
    if (!probe.hit) return false;
    hit.collider = probe.hit->owner;
    hit.distance = probe.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = normalized(fromBt(probe.normal));
    return true;
}

bool BulletWorld::castLine(const Vec3& from, const Vec3& to, QueryHit& hit, std::uint32_t layerMask) {
    const float reach = length(to - from);
    if (!(reach > 0)) return false;
    return castRay(from, to - from, reach, hit, layerMask);
}

bool BulletWorld::castSphere(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                             QueryHit& hit, std::uint32_t layerMask) {
    const Vec3 dir = normalized(direction);
    if (lengthSquared(dir) == 0 || !(maxDistance > 0) || !(radius > 0)) return false;
    refresh();
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    btSphereShape sphere(radius);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * reach));
    SweepProbe probe;
    probe.mask = layerMask;
    impl_->world.convexSweepTest(&sphere, from, to, probe);
    if (!probe.hit) return false;
    hit.collider = probe.hit->owner;
    hit.distance = probe.m_closestHitFraction * reach;
    hit.point = fromBt(probe.point);
    hit.normal = normalized(fromBt(probe.normal));
    return true;
}

std::vector<Collider*> BulletWorld::collidersInSphere(const Vec3& centre, float radius,
                                                      std::uint32_t layerMask) {
    if (!(radius > 0)) return {};
    refresh();
    btSphereShape sphere(radius);
    btCollisionObject probeObject;
    probeObject.setCollisionShape(&sphere);
    probeObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    OverlapProbe probe;
    probe.mask = layerMask;
    probe.self = &probeObject;
    impl_->world.contactTest(&probeObject, probe);
    std::sort(probe.found.begin(), probe.found.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->id < b->id; });
    std::vector<Collider*> out;
    out.reserve(probe.found.size());
    for (const ColliderState* c : probe.found)
        out.push_back(c->owner);
    return out;
}

} // namespace Brackenfold::Engine
