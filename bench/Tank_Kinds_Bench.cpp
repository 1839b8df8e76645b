// One frame of 8 or 32 driving tanks of one kind, as the battle runs it headless: physics, the components'
// per-step, per-frame and late work, and the visibility pass. A camera looks down on the whole field, so
// every hull counts as seen and the tracks do their per-frame work (static tracks slide and place their
// pieces, scroll tracks scroll and bend their meshes).
//
// Next to each kind, the same field with its tracks' and static wheels' components switched off gives what
// the track work adds to the frame.

#include "app/Game_Classes.h"
#include "builder/Tank_Builder.h"
#include "engine/data/Template.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "game/ai/ID_Manager_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/mobility/Drive_Control_CS.h"
#include "game/mobility/Static_Wheel_CS.h"
#include "game/mobility/Static_Wheel_Parent_CS.h"
#include "game/tracks/Static_Track_Parent_CS.h"
#include "game/tracks/Static_Track_Piece_CS.h"
#include "game/tracks/Static_Track_Switch_Mesh_CS.h"
#include "game/tracks/Track_Deform_CS.h"
#include "game/tracks/Track_Joint_CS.h"
#include "game/tracks/Track_LOD_Control_CS.h"
#include "game/tracks/Track_Scroll_CS.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Brackenfold;

constexpr float kStep = 1.0f / 60.0f;
const char* const kKinds[] = {"Medium_Tank", "Light_Tank", "Heavy_Tank", "Armoured_Car"};

struct Field {
    std::unique_ptr<Engine::Runtime> rt;
    std::vector<Engine::Node*> tanks;
    std::string error;

    Field(const std::string& kind, int count) {
        Engine::RuntimeSettings settings;
        settings.assetRoot = OAKRUN_BENCH_ASSET_DIR;
        settings.seed = 1;
        rt = std::make_unique<Engine::Runtime>(settings, &Oakrun::App::Register_All_Components);
        rt->log().setPrinting(false);
        Oakrun::Builder::Install(rt->assets());
        Engine::Scene& scene = rt->newScene("Tank_Kinds_Bench");
        scene.createNode("Game_Controller").add<Oakrun::Game_Controller_CS>();
        scene.createNode("ID_Manager").add<Oakrun::ID_Manager_CS>();
        Engine::Node& ground = scene.createNode("Ground");
        ground.transform().setPosition({0, -0.5f, 0});
        ground.add<Engine::BoxShape>()->setSize({4000, 1, 4000});
        // High above the field, looking down on all of it (the tanks stay in view for the timed frames).
        Engine::Node& eye = scene.createNode("Camera");
        eye.setTag("MainCamera");
        eye.transform().setPosition({0, 120, -60});
        eye.transform().setRotation(Engine::Quat::fromEuler(90, 0, 0));
        eye.add<Engine::Camera>()->fieldOfView = 90;

        const auto tmpl = rt->assets().find<Engine::Template>("tanks/" + kind);
        if (!tmpl || !tmpl->root()) {
            error = kind + " did not load";
            return;
        }
        for (int i = 0; i < count; ++i) {
            const Engine::Vec3 at{static_cast<float>(i % 8) * 8.0f - 28.0f, 0,
                                  -100.0f + static_cast<float>(i / 8) * 12.0f};
            tanks.push_back(&scene.copy(*tmpl->root(), at, Engine::Quat::identity()));
        }
        std::vector<Oakrun::Drive_Control_CS*> drives;
        for (Engine::Node* tank : tanks) {
            Engine::Node* hull = tank->findChild("MainBody");
            auto* drive = hull ? hull->get<Oakrun::Drive_Control_CS>() : nullptr;
            if (!drive) {
                error = kind + " has no drive control on its hull";
                return;
            }
            drive->inputType = 10; // no player strategy: the demand below stays as written
            drives.push_back(drive);
        }
        for (int i = 0; i < 60; ++i) // settle on the springs
            rt->frame(kStep);
        for (Oakrun::Drive_Control_CS* d : drives) {
            d->Stop_Flag = false;
            d->L_Input_Rate = -1;
            d->R_Input_Rate = 1;
        }
        for (int i = 0; i < 60; ++i) // up to speed
            rt->frame(kStep);
    }

    // Switches off every track and static-wheel component (what remains is the same field without them).
    void switchOffTracks() {
        for (Engine::Node* tank : tanks)
            tank->visit([](Engine::Node& n) {
                for (const auto& c : n.components()) {
                    Engine::Component* p = c.get();
                    if (dynamic_cast<Oakrun::Static_Track_Parent_CS*>(p) ||
                        dynamic_cast<Oakrun::Static_Track_Piece_CS*>(p) ||
                        dynamic_cast<Oakrun::Static_Track_Switch_Mesh_CS*>(p) ||
                        dynamic_cast<Oakrun::Track_Joint_CS*>(p) || dynamic_cast<Oakrun::Track_Scroll_CS*>(p) ||
                        dynamic_cast<Oakrun::Track_Deform_CS*>(p) ||
                        dynamic_cast<Oakrun::Track_LOD_Control_CS*>(p) ||
                        dynamic_cast<Oakrun::Static_Wheel_Parent_CS*>(p) ||
                        dynamic_cast<Oakrun::Static_Wheel_CS*>(p))
                        p->setEnabled(false);
                }
            });
    }
};

void run(benchmark::State& state, bool tracks) {
    const std::string kind = kKinds[state.range(0)];
    const auto count = static_cast<int>(state.range(1));
    Field field(kind, count);
    if (!field.error.empty()) {
        state.SkipWithError(field.error.c_str());
        return;
    }
    if (!tracks) field.switchOffTracks();
    for (auto _ : state)
        field.rt->frame(kStep);
    state.SetLabel(kind + (tracks ? "" : " (tracks off)"));
    state.counters["tanks"] = count;
}

void BM_TankKindDriving(benchmark::State& state) {
    run(state, true);
}
void BM_TankKindDrivingTracksOff(benchmark::State& state) {
    run(state, false);
}

void kinds(benchmark::internal::Benchmark* b) {
    for (int kind = 0; kind < 4; ++kind)
        for (int count : {8, 32})
            b->Args({kind, count});
}

BENCHMARK(BM_TankKindDriving)->Apply(kinds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TankKindDrivingTracksOff)->Apply(kinds)->Unit(benchmark::kMillisecond);

} // namespace
