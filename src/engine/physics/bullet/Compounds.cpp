// Bodies' compounds: which body each collider belongs to, the compound's members placed about the centre
// of mass, mass and inertia, the re-making of what changed, and the objects moved since the last step.

#include "engine/core/Log.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/physics/bullet/WorldImpl.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <utility>

namespace Brackenfold::Engine {

using detail::absolute;
using detail::buildShape;
using detail::unplace;

namespace {

// The collider's world placement: its object's placement with the centre offset (scaled).
std::pair<Vec3, Quat> colliderPlacement(const Collider& c) {
    const Transform& t = c.transform();
    return {t.transformPoint(c.centre()), t.rotation()};
}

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

void detail::unplace(btDiscreteDynamicsWorld& world, ColliderState& c) {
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

} // namespace Brackenfold::Engine
