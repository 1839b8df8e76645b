/*
 * Gathers the visible particles of live effects into one list for drawing, sorted far to near
 * across all effects so that blending layers them correctly. Positions stay in world space; the
 * view matrix serves only to measure depth.
 */
#include "engine/render/ParticleDraw.h"

#include "engine/render/Frustum.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace Brackenfold::Engine {

namespace {
// Share of a particle's life over which it fades out at its end.
constexpr float kFadeShare = 0.25f;
} // namespace

void collectParticles(Scene& scene, const Mat4& view, const Mat4& viewProjection,
                      std::vector<ParticleInstance>& out) {
    out.clear();
    const Frustum frustum(viewProjection);
    std::vector<float> depths;
    for (Component* c : scene.componentsOf(ParticleEffect::staticClass())) {
        if (!c->isLive()) continue;
        for (const ParticleEffect::Particle& p : static_cast<const ParticleEffect*>(c)->particles()) {
            const float size = std::fabs(p.size);
            // Written as a negated test so that NaN sizes are skipped too.
            if (!(size > 0) || !std::isfinite(size)) continue;
            const float half = size * 0.5f;
            // A square facing the camera stays inside the cube around its centre of the same side.
            if (!frustum.intersects({p.position, {half, half, half}})) continue;
            const float left = p.lifetime - p.age;
            // With a lifetime of 4 the fade covers the last 1: at age 3.5, 0.5 is left and the
            // alpha is halved. The floor avoids dividing by zero.
            const float fade = std::clamp(left / std::max(1e-6f, kFadeShare * p.lifetime), 0.0f, 1.0f);
            const float alpha = std::clamp(p.color.a, 0.0f, 1.0f) * fade;
            if (!(alpha > 0)) continue;
            out.push_back(
                {{p.position.x, p.position.y, p.position.z}, size, {p.color.r, p.color.g, p.color.b, alpha}});
            // Pushed in step with out, so one index serves both lists.
            depths.push_back(view.transformPoint(p.position).z);
        }
    }
    if (out.size() < 2) return;
    std::vector<std::size_t> order(out.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Sorts indices rather than instances to keep depths matched; equal depths hold their
    // gathering order, which avoids flicker between them.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return depths[a] > depths[b]; });
    std::vector<ParticleInstance> sorted;
    sorted.reserve(out.size());
    for (const std::size_t i : order)
        sorted.push_back(out[i]);
    out.swap(sorted);
}

} // namespace Brackenfold::Engine
