// The particle simulation, headless: emission over time and distance, lifetimes, stop and finish, cycles.

#include "engine/render/ParticleEffect.h"

#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

namespace {

using namespace Brackenfold::Engine;

class Particles : public ::testing::Test {
protected:
    Particles() : rt({}) { scene = &rt.newScene("Effects"); }
    ParticleEffect* effect(float rateOverTime, float rateOverDistance = 0) {
        auto* e = static_cast<ParticleEffect*>(
            scene->createNode("Smoke").add(ParticleEffect::staticClass(), false));
        e->rateOverTime = rateOverTime;
        e->rateOverDistance = rateOverDistance;
        e->startLifetime = 0.5f;
        // Comes after the settings, so they are in place when the pending component is created.
        scene->createPending();
        return e;
    }
    // Adding 0.5 rounds to the nearest whole frame, so float error cannot drop one: 0.25 s gives
    // 15 frames.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5f); ++i)
            rt.frame(1.0f / 60);
    }
    Runtime rt;
    Scene* scene = nullptr;
};

TEST_F(Particles, EmitsAtItsRateAndEachParticleLivesItsLifetime) {
    ParticleEffect* e = effect(20);
    run(0.25f);
    // 20 per second × 0.25 s = 5, with one either way for where the frame steps fall.
    EXPECT_NEAR(static_cast<int>(e->particles().size()), 5, 1);
    run(1.0f); // steady state: rate × lifetime alive
    // Older particles have died by now, so the count levels off at 20 × 0.5 = 10.
    EXPECT_NEAR(static_cast<int>(e->particles().size()), 10, 1);
    for (const auto& p : e->particles()) {
        EXPECT_LT(p.age, p.lifetime);
        EXPECT_GT(p.velocity.z, 0) << "flying out along the object's forward axis";
        EXPECT_GE(p.position.z, 0);
    }
}

TEST_F(Particles, RateOverDistanceFollowsTheObjectsTravel) {
    ParticleEffect* e = effect(0, 4);
    run(0.5f);
    EXPECT_TRUE(e->particles().empty()) << "standing still: nothing";
    for (int i = 0; i < 15; ++i) { // 1.5 m in 15 frames
        e->transform().setPosition({0, 0, 0.1f * (i + 1)});
        rt.frame(1.0f / 60);
    }
    // 1.5 m × 4 per metre = 6; the time rate is 0, so these come from the movement alone.
    EXPECT_NEAR(static_cast<int>(e->particles().size()), 6, 1);
}

TEST_F(Particles, StoppingLetsTheLivingFinishAndOneCycleEndsByItself) {
    ParticleEffect* e = effect(30);
    run(0.3f);
    e->stop();
    EXPECT_FALSE(e->isStopped()) << "particles still alive";
    // Longer than the 0.5 s lifetime, so even a particle born just before the stop has died.
    run(0.6f);
    EXPECT_TRUE(e->isStopped());

    ParticleEffect* flash = effect(0);
    flash->looping = false;
    flash->duration = 0.1f;
    flash->burst = 12;
    flash->play();
    // The burst comes out within play() itself, before a frame has run.
    EXPECT_EQ(flash->particles().size(), 12u);
    run(0.2f);
    EXPECT_FALSE(flash->isEmitting());
    // With the 0.2 s before, this passes the 0.1 s cycle plus the 0.5 s lifetime, so the whole
    // burst is gone.
    run(0.5f);
    EXPECT_TRUE(flash->isStopped());
}

TEST_F(Particles, FrozenTimeFreezesTheParticles) {
    ParticleEffect* e = effect(20);
    run(0.5f);
    const auto before = e->particles();
    rt.clock().setTimeScale(0);
    // The frames still run, but with the time scale at 0 they must neither age particles nor emit
    // new ones.
    run(0.5f);
    rt.clock().setTimeScale(1);
    ASSERT_EQ(e->particles().size(), before.size());
    EXPECT_FLOAT_EQ(e->particles().front().age, before.front().age);
}

} // namespace
