/*
 * Derives a mesh's box from its vertex positions and keeps texture offsets and scales per property
 * in a linearly searched list, which setters extend on demand and getters leave alone.
 */
#include "engine/scene/Mesh.h"

#include <algorithm>

namespace Brackenfold::Engine {

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds_ = {};
    } else {
        Vec3 lo = vertices.front(), hi = vertices.front();
        for (const Vec3& v : vertices) {
            lo = min(lo, v);
            hi = max(hi, v);
        }
        // For x from -1 to 3 this gives centre 1 and extent 2.
        bounds_.center = (lo + hi) * 0.5f;
        bounds_.extents = (hi - lo) * 0.5f;
    }
    // Runs for an empty mesh too, so clearing it also changes the revision.
    touch();
}

void Mesh::setVertices(std::vector<Vec3> positions) {
    vertices = std::move(positions);
    recalculateBounds();
}

Material::TextureTransform& Material::transformFor(std::string_view property) {
    for (auto& t : textureTransforms)
        if (t.property == property) return t;
    // A new entry starts with offset 0 and scale 1, so setting one leaves the other neutral.
    textureTransforms.push_back({std::string(property)});
    return textureTransforms.back();
}

Vec2 Material::textureOffset(std::string_view property) const {
    for (const auto& t : textureTransforms)
        if (t.property == property) return t.offset;
    return {};
}

void Material::setTextureOffset(std::string_view property, const Vec2& offset) {
    transformFor(property).offset = offset;
}

Vec2 Material::textureScale(std::string_view property) const {
    for (const auto& t : textureTransforms)
        if (t.property == property) return t.scale;
    return {1, 1};
}

void Material::setTextureScale(std::string_view property, const Vec2& scale) {
    transformFor(property).scale = scale;
}

} // namespace Brackenfold::Engine
