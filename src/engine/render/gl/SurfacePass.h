#pragma once

// The lit surfaces: every drawable a live camera sees, camera by camera in depth order, in the colour and
// main texture of its first material, lit by the main light (diffuse plus a fixed ambient share) with the
// shadow map; see-through surfaces after the opaque ones, far to near, then the camera's particles.

#include "engine/core/Mat4.h"

#include <vector>

namespace Brackenfold::Engine {
class Drawable;
class Light;
class Log;
class Scene;
} // namespace Brackenfold::Engine

namespace Brackenfold::Engine::gl {

class MeshCache;
class ParticlePass;
class TextureCache;

// What the surfaces are drawn with besides the scene.
struct SurfaceFrame {
    const Light* light = nullptr; // the main light; none: unlit (ambient only)
    unsigned shadowMap = 0;       // the shadow map's texture
    bool shadows = false;         // whether it holds this frame's shadows
    Mat4 worldToShadow = Mat4::identity();
    float aspect = 1; // of the view
};

class SurfacePass {
public:
    SurfacePass() = default;
    ~SurfacePass();
    SurfacePass(const SurfacePass&) = delete;
    SurfacePass& operator=(const SurfacePass&) = delete;

    // False when the program does not build.
    bool create(bool desktop, Log& log);

    // The fixed state a frame's scene starts with: depth test, back faces culled, no scissor.
    static void beginFrame();
    // Draws into the bound picture, clearing the depth between cameras.
    void draw(Scene& scene, const std::vector<Drawable*>& drawables, const SurfaceFrame& frame,
              MeshCache& meshes, TextureCache& textures, ParticlePass& particles);

private:
    unsigned program_ = 0;
    int uModel_ = -1, uViewProjection_ = -1, uNormalMatrix_ = -1, uColor_ = -1, uLightDirection_ = -1,
        uLightColor_ = -1, uAmbient_ = -1, uShadowMatrix_ = -1, uShadowMap_ = -1, uShadowStrength_ = -1,
        uTexture_ = -1, uTextureTransform_ = -1;
};

} // namespace Brackenfold::Engine::gl
