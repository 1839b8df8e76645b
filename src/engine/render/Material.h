#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Brackenfold::Engine {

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
