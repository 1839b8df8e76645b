// The filters: which objects the broadphase lets through, which compound members collide, and the friction
// and bounciness of each contact point.

#include "engine/physics/bullet/PairFilters.h"

namespace Brackenfold::Engine::detail {

// Settles which pairs may touch and how their contacts behave: the broadphase test compares whole
// objects by layer mask, and memberPairCollides then compares single layers, since one matching
// member already lets a whole compound through.
bool memberPairCollides(const btCollisionShape* a, const btCollisionShape* b) {
    const ColliderState* ca = colliderOfShape(a);
    const ColliderState* cb = colliderOfShape(b);
    if (!ca || !cb) return true;
    return ca->table->collides(ca->layer, cb->layer);
}

bool combineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                      const btCollisionObjectWrapper* w1, int, int) {
    const ColliderState* a = colliderOfWrapper(w0);
    const ColliderState* b = colliderOfWrapper(w1);
    // Without a collider on both sides the contact point is left unchanged. Otherwise friction of
    // 0.2 against 0.6 gives 0.4.
    if (!a || !b) return false;
    cp.m_combinedFriction = 0.5f * (a->owner->friction() + b->owner->friction());
    cp.m_combinedRestitution = 0.5f * (a->owner->bounciness() + b->owner->bounciness());
    return true;
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const ObjectEntry* a = entryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const ObjectEntry* b = entryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    // Objects without an entry are refused here, whereas memberPairCollides lets unknown shapes
    // through.
    if (!a || !b) return false;
    return mayTouch(*a, *b, *table);
}

} // namespace Brackenfold::Engine::detail
