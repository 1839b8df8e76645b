// The training scene played end to end, headless, from a scripted input file: ten seconds on full drive,
// then five seconds turning right. The tank must cover the ground, turn the right way, and the orbit
// camera must follow it without turning with it.

#include "app/Game_Classes.h"
#include "builder/Tank_Builder.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "game/ai/ID_Settings_CS.h"
#include "game/cameras/Camera_Manager_CS.h"
#include "game/cameras/Camera_Pivot_CS.h"
#include "game/mobility/Drive_Control_CS.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>

namespace Brackenfold::Oakrun {
namespace {

constexpr float kStep = 1.0f / 60.0f;

// The vertical stick drives, the horizontal one turns.
constexpr const char* kScript = R"(# full drive for ten seconds, then a right turn at full drive
{"t": 0.0, "joystick": "Vertical_Joystick", "h": 0, "v": 1}
{"t": 10.0, "joystick": "Horizontal_Joystick", "h": 1, "v": 0}
)";

float headingOf(const Engine::Transform& t) {
    const Engine::Vec3 f = t.forward();
    return std::atan2(f.x, f.z) * Engine::kRad2Deg;
}

TEST(Training_Drive, ScriptedForwardThenRightTurnMovesTheTankAndTheOrbitCameraKeepsItsWorldYaw) {
    Engine::RuntimeSettings settings;
    settings.assetRoot = OAKRUN_TEST_ASSET_DIR;
    settings.seed = 3;
    Engine::Runtime rt(settings, &Brackenfold::Oakrun::App::Register_All_Components);
    rt.log().setCapture(true);
    rt.log().setPrintLevel(Engine::LogLevel::Error);
    Builder::Install(rt.assets());
    auto events = Engine::ScriptedInput::parse(kScript, "training-drive", rt.log());
    ASSERT_TRUE(events);
    rt.setInput(std::make_unique<Engine::ScriptedInput>(rt.clock(), std::move(*events)));
    ASSERT_TRUE(rt.loadScene("02_Training"));

    const auto tanks = rt.scene()->findAll<ID_Settings_CS>();
    ASSERT_EQ(tanks.size(), 1u);
    Engine::Node* hull = tanks.front()->node().findChild("MainBody");
    ASSERT_NE(hull, nullptr);
    Camera_Manager_CS* manager = Camera_Manager_CS::Instance.get();
    ASSERT_NE(manager, nullptr);
    Camera_Pivot_CS* tpv = manager->tpvPivotScript.get();
    ASSERT_NE(tpv, nullptr);
    const Engine::Transform& pivot = tpv->node().transform();
    Engine::Node* marker = hull->findChild("TPV_Point");
    ASSERT_NE(marker, nullptr) << "the tank carries the third-person camera point";

    rt.frame(kStep);
    const Engine::Vec3 start = hull->transform().position();
    const float startHeading = headingOf(hull->transform());

    auto runFor = [&](float seconds, auto&& each) {
        const int frames = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) {
            rt.frame(kStep);
            each();
        }
    };
    // The heading is summed frame by frame: a brake turn at full drive goes right round in about 2.3 seconds.
    float turned = 0;
    float lastHeading = startHeading;
    float worstFollow = 0;
    auto follow = [&] {
        const float heading = headingOf(hull->transform());
        turned += Engine::deltaAngle(lastHeading, heading);
        lastHeading = heading;
        const float gap = Engine::length(pivot.position() - marker->transform().position());
        worstFollow = std::max(worstFollow, gap);
    };
    runFor(10.0f - kStep, follow);
    const Engine::Vec3 afterStraight = hull->transform().position();
    const float pivotYawBeforeTurn = pivot.eulerAngles().y;
    runFor(5.0f, follow);

    const Engine::Vec3 end = hull->transform().position();
    const float travelled = Engine::length(Engine::Vec3{end.x - start.x, 0, end.z - start.z});
    const float pivotYawDrift = Engine::deltaAngle(pivotYawBeforeTurn, pivot.eulerAngles().y);
    std::printf("straight %.1f m, total %.1f m, turned %.1f degrees right, pivot gap up to %.3f m, pivot yaw "
                "drift %.2f degrees\n",
                Engine::length(afterStraight - start), travelled, turned, worstFollow, pivotYawDrift);

    EXPECT_GT(travelled, 60.0f);
    EXPECT_GT(turned, 90.0f) << "the tank turns right";
    // The pivot takes the marker's place in the physics step, before the step moves the tank on: it trails
    // by at most one step's travel at top speed.
    EXPECT_LT(worstFollow, 8.5f * kStep) << "the pivot follows the tank's marker every step";
    EXPECT_NEAR(pivotYawDrift, 0.0f, 0.5f) << "the orbit view keeps its world direction while the tank turns";
    EXPECT_EQ(rt.log().errorCount(), 0) << [&] {
        std::string all;
        for (const Engine::LogLine& l : rt.log().lines())
            all.append(l.text).append("\n");
        return all;
    }();
}

} // namespace
} // namespace Brackenfold::Oakrun
