/*
 * Draws particles as camera-facing quads, one instance per particle. create sets up a vertex array
 * that mixes two buffers: four fixed corners, and a per-particle buffer that draw refills on each
 * call that finds particles. draw collects the particles for one camera, hands the shader that
 * camera's right and up directions to spread the corners along, and issues a single instanced
 * call.
 */
#include "engine/render/gl/ParticlePass.h"

#include "engine/render/Camera.h"
#include "engine/render/gl/Programs.h"
#include "engine/render/gl/shaders/particle_fragment.glsl.h"
#include "engine/render/gl/shaders/particle_vertex.glsl.h"
#include "engine/scene/Node.h"

#include <cstddef>
#include <epoxy/gl.h>

namespace Brackenfold::Engine::gl {

ParticlePass::~ParticlePass() {
    deleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (corners_) glDeleteBuffers(1, &corners_);
    if (instances_) glDeleteBuffers(1, &instances_);
}

bool ParticlePass::create(bool desktop, Log& log) {
    program_ = linkProgram(glsl::kParticleVertex, glsl::kParticleFragment, desktop, log);
    if (!program_) return false;
    uViewProjection_ = uniform(program_, "u_viewProjection");
    uRight_ = uniform(program_, "u_right");
    uUp_ = uniform(program_, "u_up");
    // In the order bottom left, bottom right, top left, top right, the second triangle reuses the
    // last two corners of the first.
    const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1}; // a strip of two triangles
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &corners_);
    glBindBuffer(GL_ARRAY_BUFFER, corners_);
    glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &instances_);
    // The instance buffer is still empty; the attributes remember its name, so draw can give it
    // new storage of any size without setting them again.
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<const void*>(offsetof(ParticleInstance, centre)));
    // A divisor of 1 moves the attribute on once per instance, so the four corners of a spot share
    // one centre and colour. Without it the values would change from corner to corner.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(ParticleInstance),
                          reinterpret_cast<const void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return true;
}

void ParticlePass::draw(Scene& scene, const Camera& camera, const Mat4& viewProjection) {
    collectParticles(scene, camera.viewMatrix(), viewProjection, particles_);
    // Returns before touching the program or the vertex array, so the caller's program stays in
    // use when there is nothing to draw.
    if (particles_.empty()) return;
    // The camera's own axes in world space: a quad spread along them lies parallel to the picture
    // plane.
    const Quat turn = camera.transform().rotation();
    const Vec3 right = turn * Vec3::right(), up = turn * Vec3::up();
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProjection_, 1, GL_FALSE, viewProjection.m);
    glUniform3f(uRight_, right.x, right.y, right.z);
    glUniform3f(uUp_, up.x, up.y, up.z);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particles_.size() * sizeof(ParticleInstance)),
                 particles_.data(), GL_STREAM_DRAW);
    // With culling off the spots show whichever way their corners wind.
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(particles_.size()));
    glEnable(GL_CULL_FACE);
    glBindVertexArray(0);
}

} // namespace Brackenfold::Engine::gl
