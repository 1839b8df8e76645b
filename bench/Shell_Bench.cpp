// The cost of shells in flight and hitting: 32 AI gun mounts on flat ground each fire one shell a second at
// a plate 300 m away. At 150 m/s a shell flies about 2 s, so about 64 shells are in the air at any time;
// each one that strikes its plate destroys it and goes (the plates answer every hit as destroyed). One
// frame is one physics step; the time of a frame is the step's whole cost: the shells' continuous sweeps
// and contacts in the world's step, their step and frame calls, the drives and triggers. The same field
// with the triggers held gives the cost of everything but the shells.

#include "app/Game_Classes.h"
#include "engine/data/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "game/damage/Damage_Control_00_Base_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/frame/Tank_Messages.h"
#include "game/weapons/Aiming_Control_CS.h"
#include "game/weapons/Bullet_Control_CS.h"
#include "game/weapons/Bullet_Generator_CS.h"
#include "game/weapons/Cannon_Fire_CS.h"
#include "game/weapons/Cannon_Fire_Input_00_Base_CS.h"
#include "game/weapons/Cannon_Vertical_CS.h"
#include "game/weapons/Turret_Horizontal_CS.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Brackenfold;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kMounts = 32;

class Bench_Target_CS : public Oakrun::Damage_Control_00_Base_CS {
    OAKRUN_COMPONENT(Bench_Target_CS, Oakrun::Damage_Control_00_Base_CS)
public:
    int hits = 0;
    bool Get_Damage(float, int) override {
        ++hits;
        return true;
    }
};

// Fires whenever it is asked (the trigger asks only while loaded) once `from` frames have passed.
class Bench_Trigger_CS : public Oakrun::Cannon_Fire_Input_00_Base_CS {
    OAKRUN_COMPONENT(Bench_Trigger_CS, Oakrun::Cannon_Fire_Input_00_Base_CS)
public:
    int from = 0;
    bool hold = false;
    void Get_Input() override {
        if (!hold && --from < 0 && cannonFireScript) cannonFireScript->Fire();
    }
};

struct Range {
    std::unique_ptr<Engine::Runtime> rt;
    Engine::Scene* scene = nullptr;
    std::vector<Bench_Target_CS*> targets;
    std::vector<Bench_Trigger_CS*> triggers;
    std::string error;

    Range() {
        Engine::RuntimeSettings settings;
        settings.assetRoot = OAKRUN_BENCH_ASSET_DIR;
        settings.seed = 1;
        rt = std::make_unique<Engine::Runtime>(settings, &Oakrun::App::Register_All_Components);
        rt->log().setPrinting(false);
        scene = &rt->newScene("Shell_Bench");
        scene->createNode("Game_Controller").add<Oakrun::Game_Controller_CS>();
        Engine::Node& ground = scene->createNode("Ground");
        ground.transform().setPosition({0, -0.5f, 150});
        ground.setLayer(Oakrun::Layer_Settings_CS::Wall_Layer);
        ground.add<Engine::BoxShape>()->setSize({400, 1, 800});
        const auto shell = rt->assets().find<Engine::Template>("weapons/AP_Shell");
        if (!shell) {
            error = "the shell template did not load";
            return;
        }
        std::vector<std::pair<Oakrun::Aiming_Control_CS*, Engine::Node*>> aims;
        for (int i = 0; i < kMounts; ++i) {
            const float x = static_cast<float>(i) * 8.0f - 124.0f;
            Engine::Node& hull = scene->createNode("Mount");
            hull.transform().setPosition({x, 0.5f, 0});
            hull.setLayer(Oakrun::Layer_Settings_CS::Body_Layer);
            hull.add<Engine::BoxShape>()->setSize({3, 1, 6});
            Engine::Body& body = *hull.add<Engine::Body>();
            body.setMass(2000);
            body.setKinematic(true);
            auto* aiming = hull.add<Oakrun::Aiming_Control_CS>();
            Engine::Node& turretBase = scene->createNode("Turret_Base", &hull);
            turretBase.transform().setLocalPosition({0, 0.5f, 0});
            turretBase.add<Oakrun::Turret_Horizontal_CS>();
            Engine::Node& cannonBase = scene->createNode("Cannon_Base", &turretBase);
            cannonBase.transform().setLocalPosition({0, 0.5f, 0.5f});
            cannonBase.add<Oakrun::Cannon_Vertical_CS>()->maxElevation = 20;
            Oakrun::Cannon_Fire_CS& trigger = *cannonBase.add<Oakrun::Cannon_Fire_CS>();
            trigger.Reload_Time = 1;
            Bench_Trigger_CS& input = *cannonBase.add<Bench_Trigger_CS>();
            input.from = 60 + i * 60 / kMounts; // spread over the second
            triggers.push_back(&input);
            Engine::Node& muzzle = scene->createNode("Muzzle", &cannonBase);
            muzzle.transform().setLocalPosition({0, 0, 3});
            Oakrun::Bullet_Generator_CS& generator = *muzzle.add<Oakrun::Bullet_Generator_CS>();
            generator.AP_Bullet_Prefab = shell;
            generator.Initial_Velocity = 150;
            generator.Life_Time = 3;

            Engine::Node& plate = scene->createNode("Plate");
            plate.transform().setPosition({x, 2, 300});
            plate.setLayer(Oakrun::Layer_Settings_CS::Armor_Collider_Layer);
            plate.add<Engine::BoxShape>()->setSize({6, 6, 0.05f});
            targets.push_back(plate.add<Bench_Target_CS>());

            hull.broadcast(Oakrun::Tank_Messages::Get_AI_CS);
            aims.push_back({aiming, &plate});
        }
        rt->frame(0); // the set-up calls, then the lock-on
        for (const auto& [aiming, plate] : aims)
            aiming->AI_Lock_On(plate);
    }

    int liveShells() const { return static_cast<int>(scene->findAll<Oakrun::Bullet_Control_CS>().size()); }
    int hits() const {
        int n = 0;
        for (const Bench_Target_CS* t : targets)
            n += t->hits;
        return n;
    }
};

void BM_Shells(benchmark::State& state) {
    const bool firing = state.range(0) != 0;
    Range range;
    if (!range.error.empty()) {
        state.SkipWithError(range.error.c_str());
        return;
    }
    for (Bench_Trigger_CS* t : range.triggers)
        t->hold = !firing;
    for (int i = 0; i < 60 * 4; ++i) // aimed, firing, and the first shells arriving: a steady state
        range.rt->frame(kStep);

    const int hitsBefore = range.hits();
    range.rt->resetProfile();
    for (auto _ : state)
        range.rt->frame(kStep);
    const auto frames = static_cast<double>(state.iterations());
    const Engine::FrameProfile& p = range.rt->profile();
    const double steps = static_cast<double>(p.steps > 0 ? p.steps : 1);
    state.counters["hits_per_s"] = (range.hits() - hitsBefore) / (frames * kStep);
    state.counters["world_us_per_step"] = 1e6 * p.physics / steps;
    state.counters["calls_us_per_step"] = 1e6 * (p.components() + p.contacts) / steps;

    long long live = 0; // sampled afterwards, out of the timing
    for (int i = 0; i < 120; ++i) {
        range.rt->frame(kStep);
        live += range.liveShells();
    }
    state.counters["live_shells"] = static_cast<double>(live) / 120;
}
BENCHMARK(BM_Shells)->ArgName("firing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
