// The tracks' per-frame cost, headless, in scenes built in code: static tracks of 80 pieces a side (the
// parent, the pieces with their alternating meshes and a connector pin each) for 1 and 32 tanks; one side's
// scroll-track deform (a mesh of 400 vertices bent by 6 road wheels) and scroll; and the level-of-detail
// check. Every frame the reference wheels turn and the road wheels move, as on a tank driving over bumps.
// Beside the frame time, each reports `us_components` (the components' share of the frame, from the runtime's
// profile) and, where it applies, the same per tank or per side.
//
// Targets: 32 tanks' static tracks add at most 1 ms per frame; a seen scroll track's deform stays under
// 20 microseconds per side.

#include "engine/core/MathUtil.h"
#include "engine/core/Quat.h"
#include "engine/data/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/MeshHolder.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Node.h"
#include "game/mobility/MainBody_Setting_CS.h"
#include "game/tracks/Static_Track_Parent_CS.h"
#include "game/tracks/Static_Track_Piece_CS.h"
#include "game/tracks/Static_Track_Switch_Mesh_CS.h"
#include "game/tracks/Track_Deform_CS.h"
#include "game/tracks/Track_Joint_CS.h"
#include "game/tracks/Track_LOD_Control_CS.h"
#include "game/tracks/Track_Scroll_CS.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Brackenfold;
using Oakrun::MainBody_Setting_CS;

constexpr float kStep = 1.0f / 60.0f;

std::shared_ptr<Engine::Mesh> boxMesh(float half, int vertices = 8) {
    auto mesh = std::make_shared<Engine::Mesh>();
    for (int i = 0; i < vertices; ++i) {
        const float t = float(i) / float(vertices);
        mesh->vertices.push_back(
            {half * std::cos(6.2831853f * t), half * ((i & 1) ? 1.0f : -1.0f), 4 * t - 2});
    }
    mesh->recalculateBounds();
    return mesh;
}

struct Tank {
    Engine::Node* hull = nullptr;
    std::vector<Engine::Node*> references; // left, right
    std::vector<Engine::Node*> roadWheels;
};

struct World {
    World() {
        rt.log().setPrinting(false);
        scene = &rt.newScene("Bench");
        tanks.reserve(64);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.frame(kStep);
    }
    // Turns the reference wheels on and moves the road wheels, as one frame of driving.
    void drive() {
        ++frame;
        for (Tank& t : tanks) {
            for (std::size_t side = 0; side < t.references.size(); ++side) {
                const float spin = float(frame) * 3.0f * (side == 0 ? -1.0f : 1.0f);
                const Engine::Quat turn = Engine::Quat::angleAxis(spin, Engine::Vec3::up());
                t.references[side]->transform().setLocalRotation(
                    side == 0 ? turn : Engine::Quat::angleAxis(180, Engine::Vec3::right()) * turn);
            }
            for (std::size_t k = 0; k < t.roadWheels.size(); ++k) {
                Engine::Transform& w = t.roadWheels[k]->transform();
                const Engine::Vec3 p = w.localPosition();
                w.setLocalPosition({-0.2f + 0.03f * std::sin(0.1f * float(frame) + float(k)), p.y, p.z});
            }
        }
    }
    Tank& newTank(const std::string& name, float x) {
        Tank& t = tanks.emplace_back();
        t.hull = &scene->createNode(name);
        t.hull->transform().setPosition({x, 1, 0});
        t.hull->add<MainBody_Setting_CS>()->Visible_Flag = true;
        return t;
    }
    Engine::Node& gearGroup(Tank& t, const std::string& name) {
        Engine::Node& n = scene->createNode(name, t.hull);
        n.transform().setLocalRotation(Engine::Quat::fromEuler(0, 0, 90));
        return n;
    }

    // A static track of `curve` pieces round each end wheel and `run` along each straight, a side (80 pieces
    // with 10 and 30), the lower run resting on six road wheels.
    void addStaticTrack(Tank& t, int curve = 10, int run = 30, float pitch = 0.15f) {
        const float r = pitch / (2.0f * std::sin(Engine::kPi / (2.0f * float(curve))));
        const float z0 = pitch * float(run) * 0.5f;
        Engine::Node& sprockets = gearGroup(t, "SprocketWheel");
        Engine::Node& roads = gearGroup(t, "RoadWheel");
        Engine::Node& trackNode = gearGroup(t, "Track");
        auto* track = trackNode.add<Oakrun::Static_Track_Parent_CS>();
        track->Length = pitch;
        for (bool left : {true, false}) {
            const float y = left ? 1.3f : -1.3f;
            Engine::Node& ref = scene->createNode(left ? "SprocketWheel_L" : "SprocketWheel_R", &sprockets);
            ref.transform().setLocalPosition({0, y, z0});
            ref.add<Engine::MeshHolder>()->mesh = boxMesh(r);
            t.references.push_back(&ref);
            (left ? track->Reference_L : track->Reference_R) = &ref;
            std::vector<Engine::Vec3> joints;
            const float step = Engine::kPi / float(curve);
            for (int k = 0; k < run; ++k)
                joints.push_back({r, y, z0 - pitch * float(k)});
            for (int k = 0; k < curve; ++k)
                joints.push_back({r * std::cos(step * float(k)), y, -z0 - r * std::sin(step * float(k))});
            for (int k = 0; k < run; ++k)
                joints.push_back({-r, y, -z0 + pitch * float(k)});
            for (int k = 0; k < curve; ++k)
                joints.push_back({-r * std::cos(step * float(k)), y, z0 + r * std::sin(step * float(k))});
            const int n = int(joints.size());
            std::vector<Oakrun::Static_Track_Piece_CS*> pieces;
            for (int i = 0; i < n; ++i) {
                const Engine::Vec3 a = joints[std::size_t(i)], b = joints[std::size_t((i + 1) % n)];
                Engine::Node& p = scene->createNode(
                    std::string(left ? "TrackBelt_L_" : "TrackBelt_R_") + std::to_string(i + 1), &trackNode);
                const float angle = Engine::wrap(std::atan2(b.x - a.x, b.z - a.z) * Engine::kRad2Deg, 360);
                p.transform().setLocalPlacement((a + b) * 0.5f, Engine::Quat::fromEuler(0, angle, 270));
                p.add<Engine::MeshHolder>()->mesh = (i % 2) ? linkB : linkA;
                p.add<Engine::Drawable>();
                auto* piece = p.add<Oakrun::Static_Track_Piece_CS>();
                piece->This_Transform = &p;
                piece->Parent_Script = track;
                piece->Is_Left = left;
                piece->Invert_Angle = (angle > 90 && angle < 270) ? 180.0f : 0.0f;
                piece->Half_Length = pitch * 0.5f;
                piece->Pieces_Count = n;
                piece->Type = (i >= run + curve && i < 2 * run + curve) ? 2 : 0;
                pieces.push_back(piece);
            }
            for (int k = 0; k < 6; ++k) {
                Engine::Node& w = scene->createNode("RoadWheel_" + std::to_string(k), &roads);
                const int at = 3 + 5 * k; // a wheel between lower-run pieces at - 1 and at
                w.transform().setLocalPosition({-0.2f, y, -z0 + pitch * float(at)});
                t.roadWheels.push_back(&w);
                for (int i : {at - 1, at}) {
                    Oakrun::Static_Track_Piece_CS* piece = pieces[std::size_t(run + curve + i)];
                    piece->Type = 1;
                    piece->Anchor_Transform = &w;
                }
            }
            for (int i = 0; i < n; ++i) {
                Oakrun::Static_Track_Piece_CS* piece = pieces[std::size_t(i)];
                Oakrun::Static_Track_Piece_CS* front = pieces[std::size_t((i + 1) % n)];
                Oakrun::Static_Track_Piece_CS* rear = pieces[std::size_t((i + n - 1) % n)];
                piece->Front_Transform = &front->node();
                piece->Rear_Transform = &rear->node();
                piece->Front_Script = front;
                piece->Rear_Script = rear;
                auto* sw = piece->node().add<Oakrun::Static_Track_Switch_Mesh_CS>();
                sw->Piece_Script = piece;
                sw->Parent_Script = track;
                sw->This_MeshFilter = piece->node().get<Engine::MeshHolder>();
                sw->Mesh_A = sw->This_MeshFilter->mesh;
                sw->Mesh_B = front->node().get<Engine::MeshHolder>()->mesh;
                sw->Is_Left = left;
                Engine::Node& pin = scene->createNode("Pin", &piece->node());
                pin.add<Engine::MeshHolder>()->mesh = pinMesh;
                pin.add<Engine::Drawable>();
                auto* joint = pin.add<Oakrun::Track_Joint_CS>();
                joint->Base_Transform = &piece->node();
                joint->Front_Transform = &front->node();
                joint->Joint_Offset = pitch * 0.5f;
                joint->Is_Left = left;
            }
        }
    }

    // One side's scroll track: a mesh of `vertices` vertices, 6 anchor wheels each moving a sixth of them.
    void addScrollTrack(Tank& t, bool left, bool deform, bool scroll, int vertices = 400) {
        Engine::Node& roads = gearGroup(t, left ? "RoadWheel_L" : "RoadWheel_R");
        Engine::Node& n = scene->createNode(left ? "ScrollTrack_L" : "ScrollTrack_R", t.hull);
        auto mesh = boxMesh(0.4f, vertices);
        n.add<Engine::MeshHolder>()->mesh = mesh;
        n.add<Engine::Drawable>()->materials = {std::make_shared<Engine::Material>()};
        if (scroll) {
            Engine::Node& ref = scene->createNode("Reference", &roads);
            ref.add<Engine::MeshHolder>()->mesh = boxMesh(0.35f);
            t.references.push_back(&ref);
            auto* s = n.add<Oakrun::Track_Scroll_CS>();
            s->Is_Left = left;
            s->Reference_Wheel = &ref;
        }
        if (deform) {
            auto* d = n.add<Oakrun::Track_Deform_CS>();
            d->Initial_Vertices = mesh->vertices;
            for (int k = 0; k < 6; ++k) {
                Engine::Node& w = scene->createNode("RoadWheel_" + std::to_string(k), &roads);
                w.transform().setLocalPosition({-0.2f, 0, float(k) - 2.5f});
                t.roadWheels.push_back(&w);
                d->Anchor_Array.push_back(&w);
                d->Initial_Pos_Array.push_back(-0.2f);
                std::vector<int> group;
                for (int v = k; v < vertices; v += 6)
                    group.push_back(v);
                d->Movable_Vertices_List.emplace_back(std::move(group));
            }
        }
    }

    Engine::Runtime rt{Engine::RuntimeSettings{}};
    Engine::Scene* scene = nullptr;
    std::vector<Tank> tanks;
    int frame = 0;
    std::shared_ptr<Engine::Mesh> linkA = boxMesh(0.3f), linkB = boxMesh(0.3f), pinMesh = boxMesh(0.05f);
};

// Runs the frames under measurement and reports the components' share per frame and per `units`.
void measure(benchmark::State& state, World& w, int units, const char* unitName) {
    w.drive();
    w.frames(10); // set-up done, caches warm
    w.rt.resetProfile();
    for (auto _ : state) {
        w.drive();
        w.rt.frame(kStep);
    }
    const Engine::FrameProfile& p = w.rt.profile();
    const double perFrame = p.frames ? p.components() / double(p.frames) * 1e6 : 0;
    state.counters["us_components"] = perFrame;
    state.counters[std::string("us_per_") + unitName] = perFrame / units;
}

void BM_StaticTracks(benchmark::State& state) {
    World w;
    const int tanks = int(state.range(0));
    for (int i = 0; i < tanks; ++i)
        w.addStaticTrack(w.newTank("Tank_" + std::to_string(i), float(i) * 8));
    measure(state, w, tanks, "tank");
}
BENCHMARK(BM_StaticTracks)->Arg(1)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_ScrollTrackDeform(benchmark::State& state) {
    World w;
    w.addScrollTrack(w.newTank("Tank", 0), true, true, false, int(state.range(0)));
    measure(state, w, 1, "side");
}
BENCHMARK(BM_ScrollTrackDeform)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);

void BM_ScrollTrackScroll(benchmark::State& state) {
    World w;
    w.addScrollTrack(w.newTank("Tank", 0), true, false, true);
    measure(state, w, 1, "side");
}
BENCHMARK(BM_ScrollTrackScroll)->Unit(benchmark::kMicrosecond);

// The level-of-detail check of 32 tanks (each with its three track objects) under one main camera.
void BM_TrackLOD(benchmark::State& state) {
    World w;
    Engine::Node& cam = w.scene->createNode("Camera");
    cam.setTag(std::string(Engine::Tags::MainCamera));
    cam.add<Engine::Camera>();
    for (int i = 0; i < 32; ++i) {
        Tank& t = w.newTank("Tank_" + std::to_string(i), float(i) * 8);
        auto* lod = t.hull->add<Oakrun::Track_LOD_Control_CS>();
        lod->Static_Track = &w.scene->createNode("Track", t.hull);
        lod->Scroll_Track_L = &w.scene->createNode("ScrollTrack_L", t.hull);
        lod->Scroll_Track_R = &w.scene->createNode("ScrollTrack_R", t.hull);
        // A tree of a realistic size below each hull for the camera search to walk past.
        for (int k = 0; k < 200; ++k)
            w.scene->createNode("Part", lod->Static_Track.get());
    }
    measure(state, w, 32, "tank");
}
BENCHMARK(BM_TrackLOD)->Unit(benchmark::kMicrosecond);

} // namespace
