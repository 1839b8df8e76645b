/*
 * Simulates one emitter's particles on the frame's delta time. play() clears the cycle clock and
 * the fractional debts, then gives birth to the burst; from then on onFrame() ages, moves and
 * removes particles before it works out how many new ones are due and passes that number to
 * emit(). A particle takes the object's position and rotation only at birth, so later movement of
 * the object does not carry it along.
 */
#include "engine/render/ParticleEffect.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Quat.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cmath>

namespace Brackenfold::Engine {

void ParticleEffect::describe(ClassBuilder<ParticleEffect>& c) {
    c.field("duration", &ParticleEffect::duration, FieldRange::atLeast(0));
    c.field("looping", &ParticleEffect::looping);
    c.field("playOnEnable", &ParticleEffect::playOnEnable);
    c.field("startLifetime", &ParticleEffect::startLifetime, FieldRange::atLeast(0));
    c.field("startSpeed", &ParticleEffect::startSpeed);
    c.field("startSize", &ParticleEffect::startSize, FieldRange::atLeast(0));
    c.field("startColor", &ParticleEffect::startColor);
    c.field("rateOverTime", &ParticleEffect::rateOverTime, FieldRange::atLeast(0));
    c.field("rateOverDistance", &ParticleEffect::rateOverDistance, FieldRange::atLeast(0));
    c.field("burst", &ParticleEffect::burst, FieldRange::atLeast(0));
    c.field("coneAngle", &ParticleEffect::coneAngle, FieldRange::between(0, 180));
    c.field("gravity", &ParticleEffect::gravity);
    c.field("maxParticles", &ParticleEffect::maxParticles,
            FieldRange::between(0, 100000)); // each costs memory
}

void ParticleEffect::onEnabled() {
    if (playOnEnable) play();
}

// Particles still alive from an earlier run are kept and count towards maxParticles, so a restart
// may have less room for its burst.
void ParticleEffect::play() {
    emitting_ = true;
    cycleTime_ = 0;
    timeDebt_ = 0;
    distanceDebt_ = 0;
    lastPosition_ = transform().position();
    hasLastPosition_ = true;
    emit(burst);
}

void ParticleEffect::stop() {
    emitting_ = false;
}

// Births beyond maxParticles are dropped, not postponed: the caller has already taken them off its
// debts.
void ParticleEffect::emit(int count) {
    Random& random = *service<Random>();
    const Vec3 origin = transform().position();
    const Quat turn = transform().rotation();
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // A direction inside the cone around forward: tilt away from the axis, then spin about it.
        const float tilt = random.range(0.0f, coneAngle);
        const float spin = random.range(0.0f, 360.0f);
        const Vec3 local =
            Quat::angleAxis(spin, Vec3::forward()) * (Quat::angleAxis(tilt, Vec3::right()) * Vec3::forward());
        // The floor of a millisecond keeps age / lifetime finite when startLifetime is 0.
        particles_.push_back(
            {origin, turn * local * startSpeed, 0, std::max(1e-3f, startLifetime), startSize, startColor});
    }
}

void ParticleEffect::onFrame() {
    const float h = time().deltaTime();
    // Age and move what is alive; the dead leave.
    for (Particle& p : particles_) {
        p.age += h;
        // Velocity changes before position, so gravity already counts in the same step: from rest
        // with gravity 10 and h 0.1, the first step moves 0.1 down.
        p.velocity.y -= gravity * h;
        p.position += p.velocity * h;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    const Vec3 here = transform().position();
    const float moved = hasLastPosition_ ? distance(here, lastPosition_) : 0.0f;
    // Updated before the early return, so distance covered while stopped or at zero delta time is
    // not owed later.
    lastPosition_ = here;
    hasLastPosition_ = true;
    if (!emitting_ || h <= 0) return;

    timeDebt_ += std::max(0.0f, rateOverTime) * h;
    distanceDebt_ += std::max(0.0f, rateOverDistance) * moved;
    // Only whole particles are born and the fractions carry over: at 10 per second and h 0.25 the
    // debt is 2.5, so 2 are born and 0.5 stays, and the next such frame gives 3. The two debts are
    // rounded down apart, so two halves do not make one.
    const int born = static_cast<int>(std::floor(timeDebt_)) + static_cast<int>(std::floor(distanceDebt_));
    timeDebt_ -= std::floor(timeDebt_);
    distanceDebt_ -= std::floor(distanceDebt_);
    emit(born);

    cycleTime_ += h;
    // Tested after emitting, so the frame that ends the cycle still emits. A looping effect keeps
    // the overshoot (1.25 with duration 1 goes on at 0.25) and does not repeat the burst.
    if (cycleTime_ >= duration) {
        if (looping)
            cycleTime_ -= std::max(1e-3f, duration);
        else
            emitting_ = false;
    }
}

} // namespace Brackenfold::Engine
