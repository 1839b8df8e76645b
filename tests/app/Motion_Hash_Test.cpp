// The motion of whole battles, reduced to one number: a scripted drive on the training battle and on the test
// ground, with every rigid body's placement hashed bit for bit at every physics step (the optimised and the
// sanitized builds move alike to the bit). Work on the engine's
// structure must not change it; a change of behaviour changes it on purpose, and then the recorded figures
// are written anew (OAKRUN_RECORD_MOTION_HASH=1) and the commit says why.

#include "app/Game_Classes.h"
#include "builder/Tank_Builder.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Body.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace Brackenfold::Engine {
namespace {

// FNV-1a over the bytes of every body's position and rotation, in the scene's order of bodies.
class Motion_Hash_CS : public Component {
    OAKRUN_COMPONENT(Motion_Hash_CS, Component)
public:
    std::uint64_t hash = 1469598103934665603ull;
    std::int64_t steps = 0;

    void onStep() override {
        ++steps;
        for (Component* c : node().scene().componentsOf(Body::staticClass())) {
            if (!c->enabled() || !c->node().activeInHierarchy()) continue;
            const auto* body = static_cast<const Body*>(c);
            const Vec3 p = body->position();
            const Quat q = body->rotation();
            const float values[7] = {p.x, p.y, p.z, q.x, q.y, q.z, q.w};
            add(values, sizeof values);
        }
    }

private:
    void add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash ^= bytes[i];
            hash *= 1099511628211ull;
        }
    }
};

struct Drive {
    const char* scene;
    const char* script;
    double seconds;
};

const Drive kDrives[] = {
    {"02_Training", nullptr, 20}, // the game's own demo drive (assets/input/training_demo.jsonl)
    {"Test_Ground", R"({"t": 0.0, "joystick": "Vertical_Joystick", "h": 0, "v": 1}
{"t": 6.0, "joystick": "Horizontal_Joystick", "h": -0.5, "v": 0}
{"t": 8.0, "joystick": "Horizontal_Joystick", "h": 0, "v": 0}
{"t": 8.0, "joystick": "Vertical_Joystick", "h": 0, "v": -1}
{"t": 11.0, "joystick": "Vertical_Joystick", "h": 0, "v": 0}
)",
     15},
};

struct Result {
    std::uint64_t hash = 0;
    std::int64_t steps = 0;
};

Result runDrive(const Drive& drive) {
    RuntimeSettings settings;
    settings.assetRoot = OAKRUN_TEST_ASSET_DIR;
    settings.seed = 11;
    settings.storeFolder = std::filesystem::temp_directory_path() / "oakrun_motion_hash_store";
    Runtime rt(settings, &Brackenfold::Oakrun::App::Register_All_Components);
    rt.log().setPrintLevel(LogLevel::Error);
    Oakrun::Builder::Install(rt.assets());
    const auto events =
        drive.script
            ? ScriptedInput::parse(drive.script, drive.scene, rt.log())
            : ScriptedInput::load(std::filesystem::path(OAKRUN_TEST_ASSET_DIR) / "input/training_demo.jsonl",
                                  rt.log());
    EXPECT_TRUE(events) << drive.scene;
    if (!events) return {};
    rt.setInput(std::make_unique<ScriptedInput>(rt.clock(), std::move(*events)));
    EXPECT_TRUE(rt.loadScene(drive.scene)) << drive.scene;
    if (!rt.scene()) return {};
    // Created last, so it runs after every other step call: it sees the placements the last step left.
    auto* probe = rt.scene()->createNode("Motion_Hash").add<Motion_Hash_CS>();
    const auto frames = static_cast<int>(drive.seconds * 60 + 0.5);
    for (int i = 0; i < frames; ++i)
        rt.frame(1.0f / 60.0f);
    EXPECT_EQ(rt.log().errorCount(), 0u) << drive.scene;
    return {probe->hash, probe->steps};
}

std::string hex(std::uint64_t v) {
    char text[19];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
    return text;
}

TEST(Motion_Hash, ScriptedBattlesMoveExactlyAsRecorded) {
    const std::filesystem::path file = std::filesystem::path(OAKRUN_TEST_DATA_DIR) / "motion_hash.json";
    nlohmann::json recorded = nlohmann::json::object();
    if (std::ifstream in(file); in) recorded = nlohmann::json::parse(in, nullptr, false);
    const bool record = std::getenv("OAKRUN_RECORD_MOTION_HASH") != nullptr;

    for (const Drive& drive : kDrives) {
        const Result first = runDrive(drive);
        const Result again = runDrive(drive);
        EXPECT_EQ(hex(first.hash), hex(again.hash))
            << drive.scene << ": the same run moves the same way twice";
        EXPECT_GT(first.steps, 0) << drive.scene;
        if (record) {
            recorded[drive.scene] = hex(first.hash);
            continue;
        }
        if (!recorded.contains(drive.scene)) {
            ADD_FAILURE() << "no motion hash is recorded for " << drive.scene
                          << ": run once with OAKRUN_RECORD_MOTION_HASH=1 (" << hex(first.hash) << ")";
            continue;
        }
        EXPECT_EQ(recorded[drive.scene].get<std::string>(), hex(first.hash))
            << drive.scene << ": the motion changed";
    }
    if (record) std::ofstream(file) << recorded.dump(2) << "\n";
}

} // namespace
} // namespace Brackenfold::Engine
