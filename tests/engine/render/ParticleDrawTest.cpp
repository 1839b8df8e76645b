// What a camera draws of the particle effects, headless: which particles, in which order, how faded.

#include "engine/render/ParticleDraw.h"

#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>

namespace {

using namespace Brackenfold::Engine;

class ParticleDrawing : public ::testing::Test {
protected:
    ParticleDrawing() : rt({}) {
        scene = &rt.newScene("Effects");
        Node& eye = scene->createNode("Eye");
        eye.transform().setPosition({0, 0, -10});
        cam = eye.add<Camera>();
    }
    // One still particle at `at`, living `lifetime` seconds.
    ParticleEffect* effect(Vec3 at, float alpha = 1, float lifetime = 100) {
        Node& n = scene->createNode("Spot");
        n.transform().setPosition(at);
        auto* e = static_cast<ParticleEffect*>(n.add(ParticleEffect::staticClass(), false));
        e->burst = 1;
        e->rateOverTime = 0;
        e->startSpeed = 0;
        e->startLifetime = lifetime;
        e->startColor = {1, 1, 1, alpha};
        scene->createPending();
        return e;
    }
    std::vector<ParticleInstance> collect() {
        const Mat4 view = cam->viewMatrix();
        std::vector<ParticleInstance> out;
        collectParticles(*scene, view, cam->projectionMatrix(16.0f / 9.0f) * view, out);
        return out;
    }
    Runtime rt;
    Scene* scene = nullptr;
    Camera* cam = nullptr;
};

// Far to near whatever the creation order; nothing behind the camera or off to the side; nothing of an
// effect that is off or on an inactive object.
TEST_F(ParticleDrawing, LiveParticlesInViewComeFarToNear) {
    effect({0, 0, 0});                       // 10 m
    effect({0.5f, 0, 20});                   // 30 m
    effect({0, 0, -20});                     // behind the camera
    effect({200, 0, 0});                     // far off to the right
    ParticleEffect* off = effect({0, 0, 5}); // 15 m
    ParticleEffect* hidden = effect({0, 0, 8});
    effect({0, 1, -5}); // 5 m
    off->setEnabled(false);
    hidden->node().setActive(false);

    std::vector<float> distances;
    for (const ParticleInstance& p : collect())
        distances.push_back(p.centre[2] + 10);
    EXPECT_EQ(distances, (std::vector<float>{30, 10, 5}));

    off->setEnabled(true); // on again it also plays again: its particle and a new burst of one
    EXPECT_EQ(collect().size(), 5u);
}

// Full alpha until the last quarter of a particle's life, then down to nothing at its end; colour and size
// as the effect gave them.
TEST_F(ParticleDrawing, ParticlesFadeOutOverTheLastQuarterOfTheirLife) {
    effect({0, 0, 0}, 0.8f, 1.0f);
    struct Case {
        float age;
        float alpha;
    } cases[] = {{0.5f, 0.8f}, {0.75f, 0.8f}, {0.875f, 0.4f}};
    float age = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.age);
        while (age < c.age - 1e-4f) {
            rt.frame(1.0f / 480);
            age += 1.0f / 480;
        }
        const auto drawn = collect();
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_NEAR(drawn[0].color[3], c.alpha, 0.01f);
        EXPECT_FLOAT_EQ(drawn[0].color[0], 1);
        EXPECT_FLOAT_EQ(drawn[0].size, 0.5f); // the default start size
    }
}

} // namespace
