// One rendered frame of the battle scene at 1280 x 720 under whatever GL the machine has (this one draws in
// software: the figure is for comparison between builds, not a target), and the user interface's own work:
// layout and pointer routing of the battle scene's controls.

#include "app/Frame_Driver.h"
#include "app/Game_Classes.h"
#include "builder/Tank_Builder.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleEffect.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiElements.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace Brackenfold;

std::unique_ptr<Engine::Runtime> battle() {
    ::setenv("OAKRUN_AUDIO", "null", 0);
    auto rt = std::make_unique<Engine::Runtime>(Engine::RuntimeSettings{OAKRUN_BENCH_ASSET_DIR},
                                                &Brackenfold::Oakrun::App::Register_All_Components);
    rt->log().setPrinting(false);
    Oakrun::Builder::Install(rt->assets());
    rt->loadScene("Test_Ground");
    return rt;
}

// Smoke in front of the main camera: `effects` effects of 500 particles a second living 2 s (1000 each once
// settled), spread across the view.
void addSmoke(Engine::Runtime& rt, int effects) {
    Engine::Scene& scene = *rt.scene();
    const Engine::Camera* cam = Engine::findMainCamera(scene);
    const Engine::Vec3 eye = cam ? cam->transform().position() : Engine::Vec3{0, 2, -10};
    const Engine::Quat turn = cam ? cam->transform().rotation() : Engine::Quat::identity();
    for (int i = 0; i < effects; ++i) {
        Engine::Node& n = scene.createNode("Bench_Smoke_" + std::to_string(i));
        const float across = static_cast<float>(i) - 0.5f * static_cast<float>(effects - 1);
        n.transform().setPlacement(eye + turn * Engine::Vec3{across * 2.0f, -1.0f, 12.0f},
                                   Engine::Quat::fromEuler({-60, 0, 0}));
        auto* e = static_cast<Engine::ParticleEffect*>(n.add(Engine::ParticleEffect::staticClass(), false));
        e->rateOverTime = 500;
        e->startLifetime = 2;
        e->startSpeed = 1.5f;
        e->startSize = 0.8f;
        e->startColor = {0.5f, 0.5f, 0.5f, 0.4f};
        e->coneAngle = 30;
    }
    scene.createPending();
}

void renderedFrames(benchmark::State& state, int smokeEffects) {
    auto rt = battle();
    addSmoke(*rt, smokeEffects);
    Engine::WindowOptions options;
    options.vsync = false;
    auto window = Engine::Window::open(options, rt->log());
    if (!window) {
        state.SkipWithError("no window could be opened");
        return;
    }
    auto presenter = Oakrun::App::Make_Window_Presenter(*window, rt->log());
    if (!presenter) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    rt->setPresenter(std::move(presenter));
    for (int i = 0; i < (smokeEffects ? 150 : 30); ++i)
        rt->frame(1.0f / 60); // settled, shaders and meshes uploaded, the smoke at its full count
    for (auto _ : state) {
        rt->frame(1.0f / 60);
        window->swap();
    }
    rt->setPresenter(std::make_unique<Engine::Presenter>()); // the GL presenter goes while its context lives
}
void BM_RenderedBattleFrame(benchmark::State& state) {
    renderedFrames(state, 0);
}
BENCHMARK(BM_RenderedBattleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same with 4000 smoke particles in view: their simulation, sorting, upload and one instanced draw.
void BM_RenderedBattleFrameWithSmoke(benchmark::State& state) {
    renderedFrames(state, 4);
}
BENCHMARK(BM_RenderedBattleFrameWithSmoke)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BattleControlsLayoutAndRouting(benchmark::State& state) {
    auto rt = battle();
    Engine::Scene& scene = *rt->scene();
    const Engine::Vec2 screen = rt->screenSize();
    std::vector<Engine::Touch> touches = {{1, {170, 170}, Engine::TouchPhase::Began}};
    Engine::UiRouter router;
    for (auto _ : state) {
        // Every element's rectangle, as drawing needs them, and one finger going down and up on a stick.
        float sum = 0;
        for (Engine::Component* c : scene.componentsOf(Engine::UiRect::staticClass()))
            sum += static_cast<Engine::UiRect*>(c)->screenRect(screen).width;
        benchmark::DoNotOptimize(sum);
        touches[0].phase = Engine::TouchPhase::Began;
        router.route(scene, touches, screen);
        touches[0].phase = Engine::TouchPhase::Ended;
        router.route(scene, touches, screen);
    }
}
BENCHMARK(BM_BattleControlsLayoutAndRouting)->Unit(benchmark::kMicrosecond);

} // namespace
