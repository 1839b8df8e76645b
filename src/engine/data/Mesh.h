#pragma once

#include "engine/core/Vec.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Brackenfold::Engine {

// Axis-aligned box.
struct Aabb {
    Vec3 center{};
    Vec3 extents{}; // half the size on each axis
    Vec3 size() const { return extents * 2.0f; }
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

// Triangle mesh data: geometry that the renderer draws and mesh colliders collide with; it exists and works
// without either (bounds, vertex positions). Read from meshes/NAME.json by the asset library.
class Mesh {
public:
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> indices; // three per triangle

    const Aabb& bounds() const { return bounds_; }
    void recalculateBounds();
    // Replaces the vertex positions (same count) and updates the bounds; the renderer re-uploads them.
    void setVertices(std::vector<Vec3> positions);
    std::uint64_t revision() const { return revision_; } // bumped whenever the geometry changes
    void touch() { ++revision_; }

private:
    Aabb bounds_;
    std::uint64_t revision_ = 0;
};

} // namespace Brackenfold::Engine
