// Queries: rays, lines, swept spheres and sphere overlaps, by each collider's own layer, never triggers.

#include "engine/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace Brackenfold::Engine {

using detail::colliderOf;
using detail::colliderOfWrapper;
using detail::entryOf;
using detail::layersOf;

namespace {

// Answers the world's spatial queries by handing Bullet a probe object and turning what it gathers
// into colliders. Each probe filters twice: needsCollision drops whole objects before any shape is
// tested, then addSingleResult finds the collider that was hit and tests that collider's own
// layer. The ray and sweep probes keep the nearest hit as a fraction of the path, while the
// overlap probe collects every distinct collider. The world is refreshed before the library is
// asked, and castLine gets this by going through castRay.
constexpr float kMaxQueryDistance = 100000.0f;

// Queries see colliders, not triggers, with a layer mask.
bool queryMaySee(const btBroadphaseProxy* proxy, std::uint32_t mask) {
    const ObjectEntry* e = entryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    if (!e || e->kind == ObjectEntry::Kind::Trigger) return false;
    // For a body this is the mask of the whole compound, so passing here doesn't mean that the
    // member hit is wanted; visibleHit decides that.
    return (layersOf(*e) & mask) != 0;
}

const ColliderState* visibleHit(const btCollisionObject* o, const btCollisionWorld::LocalShapeInfo* info,
                                std::uint32_t mask) {
    const ObjectEntry* e = entryOf(o);
    if (!e || e->kind == ObjectEntry::Kind::Trigger) return nullptr;
    // For a compound of convex shapes Bullet gives the member's number in m_triangleIndex. Other
    // objects ignore the index, and a body hit without shape info gets -1 and so no collider.
    const ColliderState* c = colliderOf(*e, info ? info->m_triangleIndex : -1);
    // The shift binds tighter than the &: mask 6 (binary 110) sees layers 1 and 2 but not 0.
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
        // A rejected hit must return the old fraction, because the library cuts its search to the
        // returned value. With the nearest at 0.4, an unwanted collider at 0.2 returns 0.4, and a
        // wanted one at 0.3 is still found.
        if (!c || r.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        // A normal is a direction, so only the object's rotation is applied, not its position.
        normal = normalInWorld ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

// Keeps the nearest hit by the same rule as RayProbe, but also the touching point, which for a
// sphere doesn't lie on the path of its centre.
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
        // The probe's own object may come as either side of the pair, so the other side is picked
        // by comparison.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == self ? w1 : w0;
        const ColliderState* c = colliderOfWrapper(other);
        // The library calls this once per contact point, so a collider touched at several points
        // would be listed more than once without the search.
        if (c && c->kind != ObjectEntry::Kind::Trigger && (mask >> c->layer & 1u) &&
            std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0;
    }
};

} // namespace

bool BulletWorld::castRay(const Vec3& origin, const Vec3& direction, float maxDistance, QueryHit& hit,
                          std::uint32_t layerMask) {
    const Vec3 dir = normalized(direction);
    // The negated comparison also refuses a NaN distance, which maxDistance <= 0 would let
    // through.
    if (lengthSquared(dir) == 0 || !(maxDistance > 0)) return false;
    refresh();
    // The cap keeps the end point finite when the caller passes an infinite distance.
    const float reach = std::min(maxDistance, kMaxQueryDistance);
    const btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RayProbe probe;
    probe.mask = layerMask;
    impl_->world.rayTest(from, to, probe);
    // On a miss the caller's hit is left as it was.
    if (!probe.hit) return false;
    hit.collider = probe.hit->owner;
    // The fraction runs over the whole ray and dir has unit length, so 0.25 of a reach of 40 is a
    // distance of 10.
    hit.distance = probe.m_closestHitFraction * reach;
    hit.point = origin + dir * hit.distance;
    hit.normal = normalized(fromBt(probe.normal));
    return true;
}

bool BulletWorld::castLine(const Vec3& from, const Vec3& to, QueryHit& hit, std::uint32_t layerMask) {
    const float reach = length(to - from);
    if (!(reach > 0)) return false;
    // The direction goes in unnormalized, as castRay normalizes it; the length is passed
    // separately as the limit.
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
    // This is the point on the surface touched; the sphere's centre at that moment is origin + dir
    // * hit.distance.
    hit.point = fromBt(probe.point);
    hit.normal = normalized(fromBt(probe.normal));
    return true;
}

std::vector<Collider*> BulletWorld::collidersInSphere(const Vec3& centre, float radius,
                                                      std::uint32_t layerMask) {
    if (!(radius > 0)) return {};
    refresh();
    btSphereShape sphere(radius);
    // A temporary object that is never added to the world, so other queries and the step don't
    // meet it.
    btCollisionObject probeObject;
    probeObject.setCollisionShape(&sphere);
    probeObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    OverlapProbe probe;
    probe.mask = layerMask;
    probe.self = &probeObject;
    impl_->world.contactTest(&probeObject, probe);
    // Sorting by id makes the result independent of the order in which the library finds the
    // colliders.
    std::sort(probe.found.begin(), probe.found.end(),
              [](const ColliderState* a, const ColliderState* b) { return a->id < b->id; });
    std::vector<Collider*> out;
    out.reserve(probe.found.size());
    for (const ColliderState* c : probe.found)
        out.push_back(c->owner);
    return out;
}

} // namespace Brackenfold::Engine
