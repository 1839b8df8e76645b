// The Bullet world: the library objects it owns, the factory, the component registry, and the registration
// of bodies, colliders and joints.

#include "engine/physics/BulletWorld.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Joint.h"
#include "engine/physics/bullet/WorldImpl.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <algorithm>
#include <cmath>

namespace Brackenfold::Engine {

using detail::combineMaterials;
using detail::kDefaultIterations;
using detail::memberPairCollides;

// ---- the world --------------------------------------------------------------------------------------------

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
    return component.scene().system<BulletWorld>();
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

void BulletWorld::removeCollider(Collider& collider) {
    ColliderState* c = collider.state_.get();
    if (!c) return;
    Impl& w = *impl_;
    detail::unplace(w.world, *c);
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

Log& BulletWorld::log() {
    return impl_->scene.host().log;
}

// ---- contacts ---------------------------------------------------------------------------------------------

// The events the last step collected (Contacts.cpp) go to the components that listen for them.
void BulletWorld::afterStep(Scene& /*scene*/) {
    std::vector<ContactEvent> events = std::move(impl_->events);
    impl_->events.clear();
    deliverContactEvents(events);
    events.clear();
    if (impl_->events.empty()) impl_->events = std::move(events); // keeps the buffer for the next step
}

} // namespace Brackenfold::Engine
