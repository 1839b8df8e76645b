// The cost of medium tanks driving on flat ground: the mean time of one frame of one physics step (the
// components' per-step and per-frame work, the world's step and its contact calls), and the peak memory.

#include "builder/Tank_Builder.h"
#include "engine/data/Template.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Runtime.h"
#include "game/ai/ID_Manager_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/mobility/Drive_Control_CS.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

namespace {

using namespace Brackenfold;

constexpr float kStep = 1.0f / 60.0f;

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

void BM_MediumTanksDriving(benchmark::State& state) {
    Engine::RuntimeSettings settings;
    settings.assetRoot = OAKRUN_BENCH_ASSET_DIR;
    settings.seed = 1;
    Engine::Runtime rt(settings, &Oakrun::Builder::Register_All_Components);
    rt.log().setPrinting(false);
    Oakrun::Builder::Install(rt.assets());
    Engine::Scene& scene = rt.newScene("Tank_Bench");
    scene.createNode("Game_Controller").add<Oakrun::Game_Controller_CS>();
    scene.createNode("ID_Manager").add<Oakrun::ID_Manager_CS>();
    Engine::Node& ground = scene.createNode("Ground");
    ground.transform().setPosition({0, -0.5f, 0});
    ground.add<Engine::BoxShape>()->setSize({4000, 1, 4000});

    const auto tmpl = rt.assets().findTemplate("tanks/Medium_Tank");
    if (!tmpl) {
        state.SkipWithError("the medium tank template did not load");
        return;
    }
    const auto count = static_cast<int>(state.range(0));
    std::vector<Oakrun::Drive_Control_CS*> drives;
    for (int i = 0; i < count; ++i) {
        // Rows of eight, 8 m apart side by side and 12 m apart front to back, near the origin: they drive
        // through it while they are timed.
        const Engine::Vec3 at{static_cast<float>(i % 8) * 8.0f - 28.0f, 0,
                              -100.0f - static_cast<float>(i / 8) * 12.0f};
        Engine::Node& tank = scene.copy(*tmpl->root(), at, Engine::Quat::identity());
        auto* drive = tank.findChild("MainBody")->get<Oakrun::Drive_Control_CS>();
        drive->inputType = 10; // no player strategy: the demand below stays as written
        drives.push_back(drive);
    }
    for (int i = 0; i < 60; ++i) // settle on the springs
        rt.frame(kStep);
    for (Oakrun::Drive_Control_CS* d : drives) {
        d->Stop_Flag = false;
        d->L_Input_Rate = -1;
        d->R_Input_Rate = 1;
    }
    for (int i = 0; i < 60; ++i) // up to speed
        rt.frame(kStep);

    for (auto _ : state)
        rt.frame(kStep);

    float slowest = 1e9f;
    for (Oakrun::Drive_Control_CS* d : drives)
        slowest = std::min(slowest, d->Current_Velocity);
    state.counters["tanks"] = count;
    state.counters["slowest_m_per_s"] = slowest;
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_MediumTanksDriving)->Arg(1)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

} // namespace
