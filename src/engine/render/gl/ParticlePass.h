#pragma once

// Particles of live particle effects as soft round spots facing the camera, in one instanced draw.

#include "engine/core/Mat4.h"
#include "engine/render/ParticleDraw.h"

#include <vector>

namespace Brackenfold::Engine {
class Camera;
class Log;
class Scene;
} // namespace Brackenfold::Engine

namespace Brackenfold::Engine::gl {

class ParticlePass {
public:
    ParticlePass() = default;
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    // False when the program does not build.
    bool create(bool desktop, Log& log);

    // Every live effect's particles as this camera sees them, over the opaque and see-through geometry:
    // depth-tested against it but writing no depth, blended far to near, all in one instanced draw. Expects
    // blending on and depth writes off, as the see-through pass has them, and leaves them so; leaves its own
    // program in use when it drew anything.
    void draw(Scene& scene, const Camera& camera, const Mat4& viewProjection);

private:
    unsigned program_ = 0, vao_ = 0, corners_ = 0, instances_ = 0;
    int uViewProjection_ = -1, uRight_ = -1, uUp_ = -1;
    std::vector<ParticleInstance> particles_; // this camera's, kept for its memory
};

} // namespace Brackenfold::Engine::gl
