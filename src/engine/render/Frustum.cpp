#include "engine/render/Frustum.h"

#include <cmath>

namespace Brackenfold::Engine {

Aabb transformBounds(const Aabb& local, const Mat4& m) {
    Aabb out;
    out.center = m.transformPoint(local.center);
    // Each world half-size is the sum of the local half-sizes along the absolute matrix rows.
    for (int row = 0; row < 3; ++row) {
        float e = 0;
        for (int col = 0; col < 3; ++col)
            e += std::fabs(m.at(row, col)) * local.extents[col];
        out.extents[row] = e;
    }
    return out;
}

Frustum::Frustum(const Mat4& vp) {
    // A point is inside when -w <= x, y, z <= w in clip space: w + x >= 0, w - x >= 0, and so on.
    auto row = [&](int r) { return Vec3{vp.at(r, 0), vp.at(r, 1), vp.at(r, 2)}; };
    const Vec3 w = row(3);
    const float wd = vp.at(3, 3);
    for (int axis = 0; axis < 3; ++axis) {
        const Vec3 a = row(axis);
        const float ad = vp.at(axis, 3);
        planes_[axis * 2] = {w + a, wd + ad};
        planes_[axis * 2 + 1] = {w - a, wd - ad};
    }
}

bool Frustum::intersects(const Aabb& b) const {
    for (const Plane& p : planes_) {
        const float distance = dot(p.normal, b.center) + p.offset;
        const float reach = std::fabs(p.normal.x) * b.extents.x + std::fabs(p.normal.y) * b.extents.y +
                            std::fabs(p.normal.z) * b.extents.z;
        if (distance + reach < 0) return false;
    }
    return true;
}

bool Frustum::contains(const Vec3& point) const {
    for (const Plane& p : planes_)
        if (dot(p.normal, point) + p.offset < 0) return false;
    return true;
}

} // namespace Brackenfold::Engine
