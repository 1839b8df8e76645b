#pragma once

// The main light's shadow map: the depth of the shadow-casting drawables as the light sees them, over what
// the main camera sees up to kShadowDistance, snapped to whole texels.

#include "engine/core/Mat4.h"

#include <vector>

namespace Brackenfold::Engine {
class Camera;
class Drawable;
class Light;
class Log;
} // namespace Brackenfold::Engine

namespace Brackenfold::Engine::gl {

class MeshCache;

// Pixels along each side of the shadow map.
inline constexpr int kShadowMapSize = 2048;
// How far from the viewing camera shadows reach, in metres.
inline constexpr float kShadowDistance = 90;

class ShadowMap {
public:
    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    // False when the depth program does not build. A map that cannot be made is logged and left unusable.
    bool create(bool desktop, Log& log);
    bool usable() const { return framebuffer_ != 0; }
    // The depth texture, compared against when sampled (sampler2DShadow).
    unsigned texture() const { return texture_; }

    // Draws the depth of the shadow-casting drawables as the light sees it and gives the matrix from world
    // space to the map. The map covers what `viewer` sees up to kShadowDistance (on a large level, a box
    // around everything would spread its texels over hundreds of metres), snapped to whole texels so that
    // shadows do not shimmer as the view moves; casters between the light and that box are kept. Without a
    // viewer it covers every drawable. False when there is nothing to draw.
    bool draw(const Light& light, const Camera* viewer, float aspect, const std::vector<Drawable*>& drawables,
              MeshCache& meshes, Mat4& worldToShadow);

private:
    unsigned program_ = 0;
    int uModel_ = -1, uViewProjection_ = -1;
    unsigned framebuffer_ = 0, texture_ = 0;
};

} // namespace Brackenfold::Engine::gl
