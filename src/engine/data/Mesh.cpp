/*
 * Keeps a mesh's bounding box and revision counter in step with its vertex positions.
 */
#include "engine/data/Mesh.h"

#include <algorithm>

namespace Brackenfold::Engine {

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
    } else {
        // Starting from a real vertex keeps the origin out of the box when the mesh lies
        // elsewhere.
        Vec3 lo = vertices.front(), hi = vertices.front();
        for (const Vec3& v : vertices) {
            lo = min(lo, v);
            hi = max(hi, v);
        }
        bounds_.center = (lo + hi) * 0.5f;
        bounds_.extents = (hi - lo) * 0.5f;
    }
    touch();
}

void Mesh::setVertices(std::vector<Vec3> positions) {
    vertices = std::move(positions);
    recalculateBounds();
}

} // namespace Brackenfold::Engine
