#pragma once

#include "engine/core/Mat4.h"

#include <vector>

namespace Brackenfold::Engine {

class Scene;

// One particle as the billboard shader takes it: its centre in the world, its size (the square's side, in
// metres) and its colour with alpha.
struct ParticleInstance {
    float centre[3];
    float size;
    float color[4];
};

// The particles one camera draws this frame: every particle of every live (enabled, on an active object)
// particle effect whose square may show in the view, far to near along the view direction, so that blending
// them one over the other in this order is right for smoke, dust, flashes and fire. A particle fades out
// over the last quarter of its life instead of vanishing at once. No GL: the window's presenter uploads the
// list as one buffer of instances.
void collectParticles(Scene& scene, const Mat4& view, const Mat4& viewProjection,
                      std::vector<ParticleInstance>& out);

} // namespace Brackenfold::Engine
