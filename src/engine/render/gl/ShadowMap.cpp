/*
 * Renders scene depth from the light into a square texture and works out the matrix that finds a
 * world position in it. draw measures the drawables in the light's view, narrows that box to what
 * the viewer can see, drops casters that cannot matter, and then renders the rest through the mesh
 * cache. The box lives in a space that only turns with the light, so the light's position plays no
 * part. create must have succeeded before draw is called.
 */
#include "engine/render/gl/ShadowMap.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Light.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/gl/Meshes.h"
#include "engine/render/gl/Programs.h"
#include "engine/render/gl/shaders/shadow_fragment.glsl.h"
#include "engine/render/gl/shaders/shadow_vertex.glsl.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <memory>

namespace Brackenfold::Engine::gl {

namespace {

// Orthographic projection of the box [l, r] × [b, t] × [n, f] of a +Z-forward view space to clip space
// (depth -1 at n, +1 at f).
Mat4 orthographic(Vec3 lo, Vec3 hi) {
    // Each axis is scaled and shifted on its own. For x from -10 to 30 the scale is 0.05 and the
    // shift -0.5, so -10 lands on -1 and 30 on +1. hi must exceed lo on each axis, which the
    // margin added in draw ensures.
    Mat4 m = Mat4::identity();
    m.at(0, 0) = 2 / (hi.x - lo.x);
    m.at(0, 3) = -(hi.x + lo.x) / (hi.x - lo.x);
    m.at(1, 1) = 2 / (hi.y - lo.y);
    m.at(1, 3) = -(hi.y + lo.y) / (hi.y - lo.y);
    m.at(2, 2) = 2 / (hi.z - lo.z);
    m.at(2, 3) = -(hi.z + lo.z) / (hi.z - lo.z);
    return m;
}

// Clip space to texture coordinates and depth, 0 to 1.
Mat4 clipToTexture() {
    // Halves and shifts: -1 becomes 0, 0 becomes 0.5 and 1 stays 1.
    Mat4 m = Mat4::identity();
    for (int i = 0; i < 3; ++i) {
        m.at(i, i) = 0.5f;
        m.at(i, 3) = 0.5f;
    }
    return m;
}

} // namespace

ShadowMap::~ShadowMap() {
    deleteProgram(program_);
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
}

bool ShadowMap::create(bool desktop, Log& log) {
    program_ = linkProgram(glsl::kShadowVertex, glsl::kShadowFragment, desktop, log);
    if (!program_) return false;
    uModel_ = uniform(program_, "u_model");
    uViewProjection_ = uniform(program_, "u_viewProjection");

    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a comparison instead of the depth: 1 where the reference is
    // no farther than the stored depth, 0 where it is. With linear filtering the driver may blend
    // neighbouring results, which softens edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are both switched off for this
    // framebuffer. glDrawBuffers is used because OpenGL ES has no glDrawBuffer.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        log.error("The shadow map could not be made; the scene is drawn without shadows.");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// Each return of false comes before the first GL call and before worldToShadow is written, so the
// caller's matrix and GL state are then unchanged. After true, the map's framebuffer and viewport
// stay set and the scene's target has to be bound again, as RenderTarget::begin does. Depth
// testing and culling are taken as they stand.
bool ShadowMap::draw(const Light& light, const Camera* viewer, float aspect,
                     const std::vector<Drawable*>& drawables, MeshCache& meshes, Mat4& worldToShadow) {
    struct Caster {
        const Drawable* drawable;
        std::shared_ptr<Mesh> mesh;
        Aabb seen; // in the light's view space
    };
    std::vector<Caster> casters;
    // Starting inside out lets the first box replace both ends.
    Vec3 lo{kInfinity, kInfinity, kInfinity}, hi{-kInfinity, -kInfinity, -kInfinity};
    const Mat4 lightView = Mat4::view(Vec3::zero(), light.transform().rotation());
    for (const Drawable* d : drawables) {
        if (!d->isLive()) continue;
        const MeshHolder* holder = d->node().get<MeshHolder>();
        if (!holder || !holder->mesh) continue;
        const Aabb world = transformBounds(holder->mesh->bounds(), d->transform().localToWorld());
        const Aabb seen = transformBounds(world, lightView);
        // The range takes in drawables that cast nothing too, as they may still receive shadows.
        lo = min(lo, seen.min());
        hi = max(hi, seen.max());
        if (d->castShadows) casters.push_back({d, holder->mesh, seen});
    }
    if (casters.empty()) return false;

    if (viewer) {
        // The corners of the viewer's frustum from its near plane to the shadow distance, as the
        // light sees them, bound the map across; depth keeps the whole scene's range.
        const Transform& t = viewer->transform();
        const float tanHalf = std::tan(viewer->fieldOfView * 0.5f * kDeg2Rad);
        // A far plane nearer than the shadow distance wins, so no texels go to ground the camera
        // cannot show.
        const float farEnd = std::min(viewer->farPlane, kShadowDistance);
        Vec3 vlo{kInfinity, kInfinity, kInfinity}, vhi{-kInfinity, -kInfinity, -kInfinity};
        for (const float d : {viewer->nearPlane, farEnd}) {
            // Half height and half width of the view at distance d. With a 60 degree field of view
            // and an aspect of 16:9, d = 90 gives about 52 and 92.
            const float hh = d * tanHalf, hw = hh * aspect;
            for (const float sx : {-1.0f, 1.0f})
                for (const float sy : {-1.0f, 1.0f}) {
                    const Vec3 corner =
                        t.position() + t.forward() * d + t.right() * (sx * hw) + t.up() * (sy * hh);
                    const Vec3 p = lightView.transformPoint(corner);
                    vlo = min(vlo, p);
                    vhi = max(vhi, p);
                }
        }
        // A square of whole texels, so the map's grid stays put in the world while the view turns.
        const float side = std::max(vhi.x - vlo.x, vhi.y - vlo.y) + 1.0f;
        const float texel = side / static_cast<float>(kShadowMapSize);
        // Rounds the centre down to a multiple of the texel size: with side 204.8 a texel is 0.1,
        // and a middle of 12.34 becomes 12.3.
        const float cx = std::floor((vlo.x + vhi.x) * 0.5f / texel) * texel;
        const float cy = std::floor((vlo.y + vhi.y) * 0.5f / texel) * texel;
        lo = {std::max(lo.x, cx - side * 0.5f), std::max(lo.y, cy - side * 0.5f), lo.z};
        // What lies beyond the view's far end, seen from the light, cannot shadow anything in
        // view, so hi.z is cut there. lo.z is not cut by the view, because casters nearer the
        // light throw shadows into it.
        hi = {std::min(hi.x, cx + side * 0.5f), std::min(hi.y, cy + side * 0.5f), std::min(hi.z, vhi.z)};
        // The scene and the view do not overlap across the light's direction.
        if (lo.x >= hi.x || lo.y >= hi.y) return false;
        std::erase_if(casters, [&](const Caster& c) {
            return c.seen.max().x < lo.x || c.seen.min().x > hi.x || c.seen.max().y < lo.y ||
                   c.seen.min().y > hi.y || c.seen.min().z > hi.z;
        });
        if (casters.empty()) return false;
        lo.z = kInfinity; // depth from the nearest caster kept: the depth bias is a share of this range
        for (const Caster& c : casters)
            lo.z = std::min(lo.z, c.seen.min().z);
    }
    // Keeps the box from being flat, for example with a single ground plane seen edge on, and
    // keeps surfaces off its very border.
    const Vec3 margin{0.5f, 0.5f, 1.0f};
    // Matrices apply from right to left: world to light view, then to clip space, then to texture
    // space in the line below.
    const Mat4 lightViewProjection = orthographic(lo - margin, hi + margin) * lightView;
    worldToShadow = clipToTexture() * lightViewProjection;

    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes stored depth away from the light, by an amount that grows with the slope plus a few
    // of the smallest depth steps, so that lit surfaces do not shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, lightViewProjection.m);
    for (const Caster& c : casters) {
        GpuMesh* g = meshes.upload(c.mesh);
        // A mesh without triangles has nothing on the GPU.
        if (!g) continue;
        glUniformMatrix4fv(uModel_, 1, GL_FALSE, c.drawable->transform().localToWorld().m);
        MeshCache::draw(*g);
    }
    glBindVertexArray(0);
    glDisable(GL_POLYGON_OFFSET_FILL);
    return true;
}

} // namespace Brackenfold::Engine::gl
