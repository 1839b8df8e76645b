// One rendered frame of the battle scene at 1280 x 720 under whatever GL the machine has (this one draws in
// software: the figure is for comparison between builds, not a target), and the user interface's own work:
// layout and pointer routing of the battle scene's controls.

#include "builder/Tank_Builder.h"
#include "engine/platform/Window.h"
#include "engine/scene/Runtime.h"
#include "engine/ui/UiElements.h"

#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

using namespace Brackenfold;

std::unique_ptr<Engine::Runtime> battle() {
    ::setenv("OAKRUN_AUDIO", "null", 0);
    auto rt = std::make_unique<Engine::Runtime>(Engine::RuntimeSettings{OAKRUN_BENCH_ASSET_DIR},
                                                &Oakrun::Builder::Register_All_Components);
    rt->log().setPrinting(false);
    Oakrun::Builder::Install(rt->assets());
    rt->loadScene("Test_Ground");
    return rt;
}

void BM_RenderedBattleFrame(benchmark::State& state) {
    auto rt = battle();
    Engine::WindowOptions options;
    options.vsync = false;
    auto window = Engine::Window::open(options, rt->log());
    if (!window) {
        state.SkipWithError("no window could be opened");
        return;
    }
    auto presenter = window->makePresenter(rt->log());
    if (!presenter) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    rt->setPresenter(std::move(presenter));
    for (int i = 0; i < 30; ++i)
        rt->frame(1.0f / 60); // settled, shaders and meshes uploaded
    for (auto _ : state) {
        rt->frame(1.0f / 60);
        window->swap();
    }
    rt->setPresenter(std::make_unique<Engine::Presenter>()); // the GL presenter goes while its context lives
}
BENCHMARK(BM_RenderedBattleFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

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
