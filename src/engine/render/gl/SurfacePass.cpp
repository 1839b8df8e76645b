/*
 * Draws the scene's surfaces with the lit program, once for each live camera. beginFrame sets the
 * depth and culling state that the passes build on; draw then expects the target to be bound and
 * cleared and the shadow map to be finished. For each camera the opaque drawables go first,
 * see-through ones are set aside, sorted and blended, and the particles follow. Uniforms that do
 * not depend on the camera are set once ahead of the loop and last because they belong to the
 * program.
 */
#include "engine/render/gl/SurfacePass.h"

#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/gl/Meshes.h"
#include "engine/render/gl/ParticlePass.h"
#include "engine/render/gl/Programs.h"
#include "engine/render/gl/Textures.h"
#include "engine/render/gl/shaders/lit_fragment.glsl.h"
#include "engine/render/gl/shaders/lit_vertex.glsl.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <epoxy/gl.h>
#include <string>
#include <string_view>

namespace Brackenfold::Engine::gl {

namespace {

// Share of the material colour that shows without direct light.
constexpr float kAmbient = 0.35f;
// Colour for drawables that have no material.
const Color kUnpainted{0.8f, 0.8f, 0.8f, 1.0f};
// The material property whose texture offset and scale place the main texture.
constexpr std::string_view kMainTextureProperty = "_BaseMap";

// The upper 3 × 3 of the inverse transpose, column-major: turns normals with the object.
void normalMatrix(const Mat4& model, float out[9]) {
    // A plain model matrix would tilt normals under uneven scale. With x scaled by 2, a slope
    // along (1, -1, 0) becomes (2, -1, 0); its normal (1, 1, 0) becomes (0.5, 1, 0), which is
    // still at right angles to it.
    const Mat4 n = model.inverse().transpose();
    for (int col = 0; col < 3; ++col)
        for (int row = 0; row < 3; ++row)
            out[col * 3 + row] = n.at(row, col);
}

} // namespace

SurfacePass::~SurfacePass() {
    deleteProgram(program_);
}

bool SurfacePass::create(bool desktop, Log& log) {
    program_ = linkProgram(glsl::kLitVertex, glsl::kLitFragment, desktop, log);
    if (!program_) return false;
    uModel_ = uniform(program_, "u_model");
    uViewProjection_ = uniform(program_, "u_viewProjection");
    uNormalMatrix_ = uniform(program_, "u_normalMatrix");
    uColor_ = uniform(program_, "u_color");
    uLightDirection_ = uniform(program_, "u_lightDirection");
    uLightColor_ = uniform(program_, "u_lightColor");
    uAmbient_ = uniform(program_, "u_ambient");
    uShadowMatrix_ = uniform(program_, "u_shadowMatrix");
    uShadowMap_ = uniform(program_, "u_shadowMap");
    uShadowStrength_ = uniform(program_, "u_shadowStrength");
    uTexture_ = uniform(program_, "u_texture");
    uTextureTransform_ = uniform(program_, "u_textureTransform");
    return true;
}

void SurfacePass::beginFrame() {
    // Clears and blits obey the scissor too, so a leftover rectangle would cut both.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW); // no reflection from world to screen (Mat4.h): outside faces stay clockwise
}

void SurfacePass::draw(Scene& scene, const std::vector<Drawable*>& drawables, const SurfaceFrame& frame,
                       MeshCache& meshes, TextureCache& textures, ParticlePass& particles) {
    glUseProgram(program_);

    // With no light the colour stays black, and the direction is still a valid unit vector.
    Vec3 lightDirection{0, -1, 0};
    Vec3 lightColor{0, 0, 0};
    if (const Light* light = frame.light) {
        lightDirection = normalized(light->direction());
        // A negative intensity counts as zero, so a light cannot take light away.
        const float k = std::max(0.0f, light->intensity);
        lightColor = Vec3{light->color.r, light->color.g, light->color.b} * k;
    }
    glUniform3f(uLightDirection_, lightDirection.x, lightDirection.y, lightDirection.z);
    glUniform3f(uLightColor_, lightColor.x, lightColor.y, lightColor.z);
    glUniform3f(uAmbient_, kAmbient, kAmbient, kAmbient);
    // The shadow map has unit 0 and surface textures unit 1. The two must stay apart, because GL
    // refuses to draw when samplers of different types share a unit. The map is bound again on
    // each call, as OverlayPass also uses unit 0.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame.shadowMap);
    glUniform1i(uShadowMap_, 0);
    glUniform1f(uShadowStrength_, frame.shadows ? 1.0f : 0.0f);
    glUniformMatrix4fv(uShadowMatrix_, 1, GL_FALSE, frame.worldToShadow.m);
    glUniform1i(uTexture_, 1);

    bool first = true;
    for (const Camera* camera : liveCamerasByDepth(scene)) {
        // The first camera relies on the clear done with the target. Later ones clear depth alone,
        // so they draw over the earlier picture without being hidden by its geometry.
        if (!first) glClear(GL_DEPTH_BUFFER_BIT);
        first = false;
        const Mat4 viewProjection = camera->projectionMatrix(frame.aspect) * camera->viewMatrix();
        // Built from the combined matrix, so it tests boxes in world space.
        const Frustum frustum(viewProjection);
        glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, viewProjection.m);

        // Holds raw pointers for the length of one camera's pass. Later uploads may grow the
        // cache's map, but unordered_map keeps its elements in place; dropUnused must not run in
        // between.
        struct Blended {
            const Drawable* drawable;
            GpuMesh* mesh;
            float distance;
        };
        // Made anew for each camera, since the distances are measured from its eye. They run to
        // the drawable's position, not to its triangles. Distances 3, 10 and 10 are drawn as 10,
        // 10, 3, with the equal pair in its original order.
        std::vector<Blended> blended;
        const Vec3 eye = camera->transform().position();
        auto draw = [&](const Drawable& d, const GpuMesh& g) {
            const Mat4& model = d.transform().localToWorld();
            float normals[9];
            normalMatrix(model, normals);
            glUniformMatrix4fv(uModel_, 1, GL_FALSE, model.m);
            glUniformMatrix3fv(uNormalMatrix_, 1, GL_FALSE, normals);
            const auto material = d.material();
            const Color c = material ? material->color : kUnpainted;
            glUniform4f(uColor_, c.r, c.g, c.b, c.a);
            // The main texture where the mesh has texture coordinates; white (the colour alone) elsewhere.
            const bool textured = material && material->mainTexture && g.hasUv;
            // Selected ahead of the bind, or the surface texture would replace the shadow map on
            // unit 0.
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D,
                          textures.get(textured ? material->mainTexture->name : std::string()));
            // Without a texture the transform is the identity: scale 1, offset 0.
            const Vec2 scale = textured ? material->textureScale(kMainTextureProperty) : Vec2{1, 1};
            const Vec2 offset = textured ? material->textureOffset(kMainTextureProperty) : Vec2{};
            glUniform4f(uTextureTransform_, scale.x, scale.y, offset.x, offset.y);
            MeshCache::draw(g);
        };

        glDisable(GL_BLEND);
        for (const Drawable* d : drawables) {
            if (!d->isLive()) continue;
            const MeshHolder* holder = d->node().get<MeshHolder>();
            if (!holder || !holder->mesh) continue;
            // Checked before upload, so a mesh goes to the GPU only once some camera or the shadow
            // map needs it.
            if (!frustum.intersects(transformBounds(holder->mesh->bounds(), d->transform().localToWorld())))
                continue;
            GpuMesh* g = meshes.upload(holder->mesh);
            if (!g) continue;
            const auto material = d->material();
            // Only the material's alpha decides this: 0.99 is blended, while 1 is opaque even if
            // its texture has see-through parts.
            if (material && material->color.a < 1.0f)
                blended.push_back({d, g, distance(eye, d->transform().position())});
            else
                draw(*d, *g);
        }
        // See-through surfaces last, far to near, without writing depth; the picture itself stays opaque.
        std::stable_sort(blended.begin(), blended.end(),
                         [](const Blended& a, const Blended& b) { return a.distance > b.distance; });
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        // Depth is still tested, so opaque surfaces hide what lies behind them, but one
        // see-through surface does not block another.
        glDepthMask(GL_FALSE);
        for (const Blended& b : blended)
            draw(*b.drawable, *b.mesh);
        // Runs inside this blending state, which ParticlePass::draw expects and does not set
        // itself.
        particles.draw(scene, *camera, viewProjection);
        // Particles may have left their own program in use, and the next camera's uniforms would
        // go to that one.
        glUseProgram(program_);
        // Has to be back on before the next camera's depth clear, which would otherwise do
        // nothing.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
}

} // namespace Brackenfold::Engine::gl
