// The library shape of each collider, from its description and its object's scale.

#include "engine/data/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/bullet/WorldImpl.h"
#include "engine/scene/Transform.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Brackenfold::Engine {

namespace {

// Builds a Bullet shape with the object's scale worked into its dimensions, and notes a volume
// beside it. buildShape drops the old shape, fills in the new one by kind, and last points the
// shape back at its ColliderState, which the filters and queries read to get from a library shape
// to a collider. Round shapes can't stretch unevenly, so a sphere takes the largest scale of the
// three axes.
float maxAbs(const Vec3& v) {
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

} // namespace

bool detail::buildShape(ColliderState& c) {
    c.shapeDirty = false;
    // The shape goes before the triangles because a mesh shape refers to them without owning them.
    // A build that fails later leaves the shape null.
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
        // Bullet counts the margin inside the box, so a thin box needs a smaller one: a least half
        // size of 0.1 gives 0.025.
        box->setMargin(std::min(0.04f, 0.25f * std::min({half.x, half.y, half.z})));
        c.shape = std::move(box);
        c.volume = 8 * half.x * half.y * half.z;
        break;
    }
    case Collider::ShapeDesc::Kind::Capsule: {
        const int a = std::clamp(d.axis, 0, 2);
        const float across = a == 0 ? std::max(s.y, s.z) : (a == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y));
        const float r = std::max(kMin, d.radius * across);
        // The height includes both caps, while Bullet wants only the part between them. Along y
        // with scale (2, 3, 1), radius 0.5 and height 2 give r = 1 and 6 - 2 = 4; a capsule too
        // short for its caps becomes a sphere.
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
        // The points were added without updating the bounds, so this one call must follow them.
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        btVector3 lo, hi;
        hull->getAabb(btTransform::getIdentity(), lo, hi);
        const btVector3 e = hi - lo;
        // The volume of the bounding box, not of the hull, so it is an upper estimate.
        c.volume = std::max(kMin, e.x() * e.y() * e.z());
        c.shape = std::move(hull);
        break;
    }
    case Collider::ShapeDesc::Kind::TriangleMesh: {
        if (!d.mesh || d.mesh->indices.size() < 3) return false;
        c.triangles = std::make_unique<btTriangleMesh>();
        const auto& v = d.mesh->vertices;
        const auto& idx = d.mesh->indices;
        // Leftover indices that make no full triangle are ignored: 7 indices give two triangles.
        for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
            if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) return false;
            c.triangles->addTriangle(toBt(scale(v[idx[i]], s)), toBt(scale(v[idx[i + 1]], s)),
                                     toBt(scale(v[idx[i + 2]], s)));
        }
        c.shape = std::make_unique<btBvhTriangleMeshShape>(c.triangles.get(), true);
        // A triangle mesh is a surface with no inside, so it counts for no volume.
        c.volume = 0;
        break;
    }
    }
    c.shape->setUserPointer(&c);
    return true;
}

} // namespace Brackenfold::Engine
