#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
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

// Triangle mesh data. Core data: it exists and works without a renderer (bounds, vertex positions).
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

// An image by name; the renderer loads its pixels.
class Texture {
public:
    std::string name;
};

// Colour and main texture of a surface, and per-property texture offsets and scales.
class Material {
public:
    std::string name;
    Color color;
    std::shared_ptr<Texture> mainTexture;
    struct TextureTransform {
        std::string property;
        Vec2 offset{};
        Vec2 scale{1, 1};
    };
    std::vector<TextureTransform> textureTransforms;

    Vec2 textureOffset(std::string_view property) const;
    void setTextureOffset(std::string_view property, const Vec2& offset);
    Vec2 textureScale(std::string_view property) const;
    void setTextureScale(std::string_view property, const Vec2& scale);

private:
    TextureTransform& transformFor(std::string_view property);
};

} // namespace Brackenfold::Engine
