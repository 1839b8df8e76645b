// The colliders on the library: registration, the shape descriptions, and the settings that reach the
// library objects.

#include "engine/core/Log.h"
#include "engine/data/Mesh.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/physics/bullet/BulletState.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Engine {

// Enabling a collider gives it a state in its scene's Bullet world, and disabling or destroying it
// takes that state back. Setters store the value here, and a change of geometry only marks the
// state and the world dirty. The world's next refresh() then asks shape() for a description and
// places the collider again. Friction and bounciness skip that path and go straight to the library
// object if there is one.
Collider::Collider() = default;
Collider::~Collider() {
    // A world destroyed first clears state_->world, so its freed objects are not touched here.
    if (state_ && state_->world) state_->world->removeCollider(*this);
}

void Collider::onEnabled() {
    BulletWorld* world = BulletWorld::of(*this);
    if (!world) {
        log().warning("Collider on '" + node().path() + "' needs the Bullet physics world; disabled.");
        setEnabled(false);
        return;
    }
    world->addCollider(*this);
}

void Collider::onDisabled() {
    if (state_ && state_->world) state_->world->removeCollider(*this);
    // removeCollider() has already reset the state; this drops one whose world is gone.
    state_.reset();
}

// Several changes before a refresh cost one rebuild. Without a state nothing is lost, as a new
// state starts with shapeDirty set.
void Collider::shapeChanged() {
    if (!state_) return;
    state_->shapeDirty = true;
    if (state_->world) state_->world->markDirty();
}

void Collider::setTrigger(bool on) {
    if (trigger_ == on) return;
    trigger_ = on;
    // The collision flags are set when the object is made, so the switch needs it placed again.
    shapeChanged();
}

void Collider::setFriction(float f) {
    friction_ = f > 0 ? f : 0;
    // Members of a body have no object of their own; for them only friction_ changes.
    if (state_ && state_->object) state_->object->setFriction(friction_);
}

void Collider::setBounciness(float b) {
    bounciness_ = b < 0 ? 0 : (b > 1 ? 1 : b);
    if (state_ && state_->object) state_->object->setRestitution(bounciness_);
}

void Collider::setCentre(const Vec3& c) {
    if (centre_ == c) return;
    centre_ = c;
    shapeChanged();
}

Body* Collider::attachedBody() const {
    // Once placed, the answer is the body found by the last refresh, or null for static geometry.
    if (state_ && state_->placed) return state_->body ? state_->body->owner : nullptr;
    // Before that, the nearest registered body wins, starting at the collider's own object.
    for (const Transform* t = &transform(); t; t = t->parent())
        for (const auto& comp : t->node().components())
            if (auto* b = dynamic_cast<Body*>(comp.get()))
                if (b->physicsState()) return b;
    return nullptr;
}

void SphereShape::setRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    shapeChanged();
}

Collider::ShapeDesc SphereShape::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Sphere;
    d.radius = radius_;
    return d;
}

void BoxShape::setSize(const Vec3& s) {
    if (size_ == s) return;
    size_ = s;
    shapeChanged();
}

Collider::ShapeDesc BoxShape::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Box;
    d.size = size_;
    return d;
}

void CapsuleShape::setRadius(float r) {
    radius_ = r;
    shapeChanged();
}

void CapsuleShape::setHeight(float h) {
    height_ = h;
    shapeChanged();
}

void CapsuleShape::setAxis(int axis) {
    // Clamped to 0..2, so -1 gives 0 and 5 gives 2.
    axis_ = axis < 0 ? 0 : (axis > 2 ? 2 : axis);
    shapeChanged();
}

Collider::ShapeDesc CapsuleShape::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::Capsule;
    d.radius = radius_;
    d.height = height_;
    d.axis = axis_;
    return d;
}

void ConvexShape::setMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

Collider::ShapeDesc ConvexShape::shape() const {
    ShapeDesc d;
    d.kind = ShapeDesc::Kind::ConvexMesh;
    // Borrowed pointer: mesh_ keeps the mesh alive, and it may be null.
    d.mesh = mesh_.get();
    return d;
}

void MeshShape::setMesh(std::shared_ptr<Mesh> mesh) {
    mesh_ = std::move(mesh);
    shapeChanged();
}

Collider::ShapeDesc MeshShape::shape() const {
    ShapeDesc d;
    // refresh() leaves this kind out of a body's compound, but accepts it for static geometry and
    // triggers.
    d.kind = ShapeDesc::Kind::TriangleMesh;
    d.mesh = mesh_.get();
    return d;
}

} // namespace Brackenfold::Engine
