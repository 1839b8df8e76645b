#pragma once

#include "engine/core/Mat4.h"
#include "engine/core/Vec.h"
#include "engine/data/Mesh.h"

namespace Brackenfold::Engine {

// The box that holds a local box once it is placed by an affine matrix (rotation, scale, translation).
Aabb transformBounds(const Aabb& local, const Mat4& localToWorld);

// The six planes of a camera's view volume, taken from its view-projection matrix (clip conventions of
// Mat4.h: depth -1 at the near plane, +1 at the far plane). Each plane keeps the inside on its positive
// side.
class Frustum {
public:
    explicit Frustum(const Mat4& viewProjection);

    // False only when the box lies wholly outside one of the planes. Like every plane test this is
    // conservative: a box just off a corner of the volume may still count as inside.
    bool intersects(const Aabb& worldBounds) const;
    bool contains(const Vec3& point) const;

private:
    struct Plane {
        Vec3 normal;
        float offset = 0;
    };
    Plane planes_[6];
};

} // namespace Brackenfold::Engine
