#pragma once

// Private to src/engine/physics/bullet: which objects and which members of compounds may touch (the
// broadphase filter and the library's member-pair hooks, see ARCHITECTURE.md "Layers"), with the look-ups
// from library objects to our colliders that the contacts, the queries and the sweeps share.

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/bullet/BulletState.h"

#include <bit>
#include <cstdint>

namespace Brackenfold::Engine::detail {

inline const ObjectEntry* entryOf(const btCollisionObject* o) {
    return o ? static_cast<const ObjectEntry*>(o->getUserPointer()) : nullptr;
}

inline const ColliderState* colliderOfShape(const btCollisionShape* s) {
    return s ? static_cast<const ColliderState*>(s->getUserPointer()) : nullptr;
}

// The collider of a collision object; for a body, the compound member with the given index.
inline ColliderState* colliderOf(const ObjectEntry& e, int childIndex) {
    if (e.kind != ObjectEntry::Kind::Body) return e.collider;
    const btCompoundShape* compound = e.body->compound.get();
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
    return static_cast<ColliderState*>(compound->getChildShape(childIndex)->getUserPointer());
}

inline std::uint32_t layersOf(const ObjectEntry& e) {
    return e.kind == ObjectEntry::Kind::Body ? e.body->layers : 1u << e.collider->layer;
}

// Whether two objects may make contacts at all: something must move (a body on at least one side), a body
// never touches its own colliders, and some pair of their colliders' layers must collide.
inline bool mayTouch(const ObjectEntry& a, const ObjectEntry& b, const LayerTable& table) {
    if (!a.body && !b.body) return false;
    if (a.body && a.body == b.body) return false;
    // Some layer of one side collides with some layer of the other (the broadphase asks this for every
    // overlapping pair in every step, so only the layers a side has are visited).
    const std::uint32_t other = layersOf(b);
    for (std::uint32_t own = layersOf(a); own != 0; own &= own - 1)
        if (table.row(std::countr_zero(own)) & other) return true;
    return false;
}

inline const ColliderState* colliderOfWrapper(const btCollisionObjectWrapper* w) {
    if (const ColliderState* c = colliderOfShape(w->getCollisionShape())) return c;
    const ObjectEntry* e = entryOf(w->getCollisionObject());
    return e && e->kind != ObjectEntry::Kind::Body ? e->collider : nullptr;
}

// Collider by collider inside compounds: the library asks this for every pair of member shapes.
bool memberPairCollides(const btCollisionShape* a, const btCollisionShape* b);

// Friction and bounciness per collider, the means of the two sides.
bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int);

// The broadphase's test for every overlapping pair of objects (mayTouch).
struct PairFilter final : btOverlapFilterCallback {
    const LayerTable* table = nullptr;
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

} // namespace Brackenfold::Engine::detail
