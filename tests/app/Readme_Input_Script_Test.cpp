// The README's input-script example, run as written on the small test ground: W for two seconds, then the
// drive stick pushed forward by the script in the same frame as W goes up. The stick keeps the script's
// value and the tank drives on.

#include "app/Game_Classes.h"
#include "builder/Tank_Builder.h"
#include "engine/core/Log.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Joystick.h"
#include "game/ai/ID_Settings_CS.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace Brackenfold::Oakrun {
namespace {

// Copied from the README's input-script section, line for line.
constexpr const char* kReadmeExample =
    R"(# hold W for two seconds, push the drive joystick forward, tap the screen
{"t": 0.0, "key": "w", "down": true}
{"t": 2.0, "key": "w", "down": false}
{"t": 2.0, "joystick": "Vertical_Joystick", "h": 0.0, "v": 1.0}
{"t": 3.0, "finger": 1, "phase": "down", "x": 640, "y": 360}
{"t": 3.1, "finger": 1, "phase": "up", "x": 640, "y": 360}
)";

// The script's times fall on frame boundaries at this step: 2.0 s is 120 frames and 6.0 s is 360.
constexpr float kFrame = 1.0f / 60.0f;

TEST(Readme_Input_Script, TheExampleHoldsTheStickForwardAndTheTankDrivesOn) {
    {
        // The README is looked up beside the asset folder. The search needs the whole example as
        // one unbroken run of text, line ends included, so an edit to either copy must be made in
        // the other.
        std::ifstream readme(std::filesystem::path(OAKRUN_TEST_ASSET_DIR).parent_path() / "README.md");
        ASSERT_TRUE(readme);
        std::ostringstream text;
        text << readme.rdbuf();
        EXPECT_NE(text.str().find(kReadmeExample), std::string::npos) << "the README shows this example";
    }

    Engine::RuntimeSettings settings;
    settings.assetRoot = OAKRUN_TEST_ASSET_DIR;
    settings.storeFolder = std::filesystem::temp_directory_path() / "oakrun_readme_script_store";
    Engine::Runtime rt(settings, &Brackenfold::Oakrun::App::Register_All_Components);
    rt.log().setCapture(true);
    rt.log().setPrintLevel(Engine::LogLevel::Error);
    // Has to come before loadScene, because tank templates are assembled as they load.
    Builder::Install(rt.assets());
    auto events = Engine::ScriptedInput::parse(kReadmeExample, "README example", rt.log());
    ASSERT_TRUE(events);
    rt.setInput(std::make_unique<Engine::ScriptedInput>(rt.clock(), std::move(*events)));
    ASSERT_TRUE(rt.loadScene("Test_Ground"));

    // With exactly one tank in the scene, front() is sure to be the one the script drives.
    const auto tanks = rt.scene()->findAll<ID_Settings_CS>();
    ASSERT_EQ(tanks.size(), 1u);
    Engine::Node* hull = tanks.front()->node().findChild("MainBody");
    ASSERT_NE(hull, nullptr);
    Engine::Node* stickObject = rt.scene()->find("Vertical_Joystick");
    ASSERT_NE(stickObject, nullptr);
    const Engine::Joystick* stick = stickObject->get<Engine::Joystick>();
    ASSERT_NE(stick, nullptr);

    // Both values are copies taken before the first frame, so along() measures progress on the
    // starting heading: sideways drift adds nothing and backing up counts as negative.
    const Engine::Vec3 start = hull->transform().position();
    const Engine::Vec3 forward = hull->transform().forward();
    auto along = [&] { return Engine::dot(hull->transform().position() - start, forward); };
    float atTwo = 0;
    int framesOff = 0;
    // The 1e-6 margin absorbs rounding in the summed frame times; a clock a hair under 6.0 would
    // otherwise run one frame more.
    while (rt.clock().unscaledTime() < 6.0 - 1e-6) {
        rt.frame(kFrame);
        const double t = rt.clock().unscaledTime();
        if (t < 2.0 - 1e-6) {
            // Overwritten on each frame before t = 2, so it ends with the distance at the last of
            // them. The frame that reaches 2.0 already goes to the stick check, which makes the
            // script's push due in that very frame.
            atTwo = along();
        } else if (stick->vertical() != 1.0f || stick->horizontal() != 0.0f) {
            // Counted here and checked once after the loop, so a stick that slips back gives one
            // failure with a total instead of one per frame. The comparison is exact, as 1.0 and
            // 0.0 have exact float values.
            ++framesOff;
        }
    }
    const float atSix = along();
    std::printf("forward %.1f m at t = 2, %.1f m at t = 6\n", atTwo, atSix);
    EXPECT_EQ(framesOff, 0) << "frames after t = 2 in which the stick did not read v = 1";
    EXPECT_GT(atTwo, 1.0f) << "W drives forward";
    // 15 m over about four seconds is a mean of some 3.75 m/s.
    EXPECT_GT(atSix - atTwo, 15.0f) << "the tank drives on after W goes up";
    EXPECT_EQ(rt.log().errorCount(), 0);
    std::filesystem::remove_all(settings.storeFolder);
}

} // namespace
} // namespace Brackenfold::Oakrun
