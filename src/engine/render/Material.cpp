/*
 * Keeps texture offsets and scales in a small list searched by property name. Reading an unlisted
 * property gives the defaults without adding an entry; setting one adds it.
 */
#include "engine/render/Material.h"

namespace Brackenfold::Engine {

// The reference may dangle once another entry is added, so the setters use it at once.
Material::TextureTransform& Material::transformFor(std::string_view property) {
    for (auto& t : textureTransforms)
        if (t.property == property) return t;
    // Offset and scale start at their defaults, so setting one leaves the other neutral.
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
