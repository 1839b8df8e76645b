// The battle rig played with fingers, as on a phone: the test ground with its tank, the on-screen sticks and
// the orbit camera, driven by an input script on the 1280 x 720 headless screen. Thumbs on the sticks drive
// and leave the view alone; a free finger's drag turns the view as far at any frame rate.

#include "app/Game_Classes.h"
#include "builder/Tank_Builder.h"
#include "engine/audio/AudioDevice.h"
#include "engine/input/ScriptedInput.h"
#include "engine/runtime/Runtime.h"
#include "game/ai/ID_Settings_CS.h"
#include "game/cameras/Camera_Manager_CS.h"
#include "game/cameras/Camera_Pivot_CS.h"
#include "game/cameras/Camera_Rotation_CS.h"
#include "game/cameras/Camera_Zoom_CS.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace Brackenfold::Oakrun {
namespace {

// Finger lines of an input script: `finger` moves in a straight line from `from` to `to`, a position every
// 1/240 s over `seconds`, starting at `start`.
std::string slide(int finger, double start, double seconds, Engine::Vec2 from, Engine::Vec2 to) {
    std::string text;
    const int n = static_cast<int>(seconds * 240);
    for (int i = 1; i <= n; ++i) {
        const double k = static_cast<double>(i) / n;
        text += "{\"t\": " + std::to_string(start + seconds * k) + ", \"finger\": " + std::to_string(finger) +
                ", \"phase\": \"move\", \"x\": " + std::to_string(from.x + (to.x - from.x) * k) +
                ", \"y\": " + std::to_string(from.y + (to.y - from.y) * k) + "}\n";
    }
    return text;
}

std::string touch(int finger, double t, const char* phase, Engine::Vec2 at) {
    return "{\"t\": " + std::to_string(t) + ", \"finger\": " + std::to_string(finger) + ", \"phase\": \"" +
           phase + "\", \"x\": " + std::to_string(at.x) + ", \"y\": " + std::to_string(at.y) + "}\n";
}

struct Played {
    float yawWhileDriving = 0; // the view's turn while only the thumbs were on the sticks
    float fovWhileDriving = 0; // the field of view then
    float driven = 0;          // metres the tank went meanwhile
    float yawOfDrag = 0;       // the view's turn by the free finger's drag
};

Played play(int fps) {
    Played out;
    const auto store = std::filesystem::temp_directory_path() / "oakrun_rig_touch_store";
    Engine::RuntimeSettings settings;
    settings.assetRoot = OAKRUN_TEST_ASSET_DIR;
    settings.storeFolder = store;
    Engine::Runtime rt(settings, &Brackenfold::Oakrun::App::Register_All_Components);
    rt.log().setCapture(true);
    rt.log().setPrintLevel(Engine::LogLevel::Error);
    rt.audio().chooseOutput(Engine::AudioOutput::Silent);
    Builder::Install(rt.assets());

    // The sticks of the battle rig: the drive stick 170 pixels in from the bottom left corner, the turn
    // stick 170 in from the bottom right, each 240 across.
    const Engine::Vec2 drive{170, 170}, turn{1110, 170};
    std::string script;
    script += touch(1, 0.5, "down", drive);
    script += touch(2, 0.5, "down", turn);
    script += slide(1, 0.7, 1.0, drive, {150, 280});      // forward, and off the top of the stick
    script += slide(2, 0.7, 1.0, turn, {1230, 200});      // right, away from the other thumb
    script += slide(1, 1.7, 1.0, {150, 280}, {190, 260}); // both keep moving
    script += slide(2, 1.7, 1.0, {1230, 200}, {1180, 140});
    script += touch(1, 3.0, "up", {190, 260});
    script += touch(2, 3.0, "up", {1180, 140});
    // Then one finger on the scene drags 300 pixels right in a second.
    script += touch(3, 3.5, "down", {400, 400});
    script += slide(3, 3.7, 1.0, {400, 400}, {700, 400});
    script += touch(3, 4.7, "up", {700, 400});
    auto events = Engine::ScriptedInput::parse(script, "rig touches", rt.log());
    EXPECT_TRUE(events);
    if (!events) return out;
    rt.setInput(std::make_unique<Engine::ScriptedInput>(rt.clock(), std::move(*events)));
    EXPECT_TRUE(rt.loadScene("Test_Ground"));

    const auto tanks = rt.scene()->findAll<ID_Settings_CS>();
    EXPECT_EQ(tanks.size(), 1u);
    Camera_Manager_CS* manager = Camera_Manager_CS::Instance.get();
    EXPECT_NE(manager, nullptr);
    if (tanks.empty() || !manager || !manager->tpvPivotScript) return out;
    Engine::Node* hull = tanks.front()->node().findChild("MainBody");
    const Camera_Rotation_CS* rotation = manager->tpvPivotScript->node().get<Camera_Rotation_CS>();
    const Camera_Zoom_CS* zoom = manager->tpvPivotScript->node().get<Camera_Zoom_CS>();
    EXPECT_TRUE(hull && rotation && zoom);
    if (!hull || !rotation || !zoom) return out;

    const float dt = 1.0f / static_cast<float>(fps);
    auto runTo = [&](double t) {
        while (rt.clock().unscaledTime() < t - 1e-6)
            rt.frame(dt);
    };
    runTo(0.25);
    const Engine::Vec3 start = hull->transform().position();
    const float yaw0 = rotation->Current_Angles().y;
    runTo(3.4);
    out.yawWhileDriving = rotation->Current_Angles().y - yaw0;
    out.fovWhileDriving = zoom->Target_FOV();
    out.driven = Engine::length(hull->transform().position() - start);
    const float yaw1 = rotation->Current_Angles().y;
    runTo(6.0);
    out.yawOfDrag = rotation->Current_Angles().y - yaw1;
    EXPECT_EQ(rt.log().errorCount(), 0);
    std::filesystem::remove_all(store);
    return out;
}

TEST(Battle_Rig_Touch, ThumbsOnTheSticksDriveAndAFreeDragTurnsTheViewAlikeAtAnyFrameRate) {
    // 300 pixels of the 1280-pixel screen: 0.15 x 300 / 1280 x 2500 degrees.
    const float expected = 0.15f * 300 / 1280 * 2500;
    for (const int fps : {30, 41, 60}) {
        SCOPED_TRACE(fps);
        const Played p = play(fps);
        std::printf(
            "%d FPS: thumbs on the sticks turned the view %.3f degrees (field of view %.2f) while the "
            "tank went %.1f m; a 300-pixel drag turned it %.2f degrees\n",
            fps, p.yawWhileDriving, p.fovWhileDriving, p.driven, p.yawOfDrag);
        EXPECT_NEAR(p.yawWhileDriving, 0, 1e-3f) << "driving turned the view";
        EXPECT_FLOAT_EQ(p.fovWhileDriving, 60) << "two thumbs on the sticks zoomed the view";
        EXPECT_GT(p.driven, 2.0f) << "the drive stick drives";
        EXPECT_NEAR(p.yawOfDrag, expected, expected * 0.02f);
    }
}

} // namespace
} // namespace Brackenfold::Oakrun
