#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec.h"
#include "engine/scene/Component.h"

#include <vector>

namespace Brackenfold::Engine {

// A particle effect on scaled time: particles born at the object over time and over the distance it moves,
// flying out along its forward axis within a cone, living `startLifetime` seconds. The simulation runs the
// same headless (exhaust smoke, dust, muzzle flashes, explosions, fires); a renderer draws the particles as
// camera-facing squares.
class ParticleEffect : public Component {
    OAKRUN_COMPONENT(ParticleEffect, Component)
public:
    // Authoring values.
    float duration = 1;         // seconds of emission per cycle
    bool looping = true;        // start a new cycle when one ends
    bool playOnEnable = true;   // play when it becomes enabled on an active object
    float startLifetime = 1;    // seconds
    float startSpeed = 2;       // metres per second along the emission direction
    float startSize = 0.5f;     // metres
    Color startColor{};         // with alpha
    float rateOverTime = 10;    // particles per second
    float rateOverDistance = 0; // particles per metre the object moves
    int burst = 0;              // particles born at once when it starts playing
    float coneAngle = 25;       // degrees around the object's forward axis
    float gravity = 0;          // metres per second squared, downwards
    int maxParticles = 1000;

    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 0.5f;
        Color color;
    };
    const std::vector<Particle>& particles() const { return particles_; }

    void play();
    // Stops emitting; the particles alive live out their lives.
    void stop();
    bool isEmitting() const { return emitting_; }
    // Stopped (or its one cycle is over) and no particle is left.
    bool isStopped() const { return !emitting_ && particles_.empty(); }

    void onEnabled() override;
    void onFrame() override;

    static void describe(ClassBuilder<ParticleEffect>& c);

private:
    void emit(int count);

    std::vector<Particle> particles_;
    bool emitting_ = false;
    float cycleTime_ = 0;
    float timeDebt_ = 0;     // fractional particles owed by the rate over time
    float distanceDebt_ = 0; // ... and by the rate over distance
    Vec3 lastPosition_{};
    bool hasLastPosition_ = false;
};

} // namespace Brackenfold::Engine
