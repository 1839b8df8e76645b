// The gun sight in the battle rig: fingers on the rig's Sight, Fire and turret buttons reach the weapons of
// a tank made by hand; the sight hides the turret buttons and lets go of their hold flags; the pinch zooms
// within the sight's limits; the sight rides on the gun marker; the reticle keeps its size against the
// scene; the reload ring fills with the selected tank's reload.

#include "Sight_Rig.h"
#include "engine/input/WindowInput.h"
#include "game/weapons/Reticle_Control_CS.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Gun_Sight_Rig = Sight_Rig;

std::string touch(int finger, double t, const char* phase, Engine::Vec2 at) {
    return "{\"t\": " + std::to_string(t) + ", \"finger\": " + std::to_string(finger) + ", \"phase\": \"" +
           phase + "\", \"x\": " + std::to_string(at.x) + ", \"y\": " + std::to_string(at.y) + "}\n";
}

// `finger` moves in a straight line from `from` to `to`, a position every 1/240 s over `seconds`.
std::string slide(int finger, double start, double seconds, Engine::Vec2 from, Engine::Vec2 to) {
    std::string text;
    const int n = static_cast<int>(seconds * 240);
    for (int i = 1; i <= n; ++i) {
        const float k = static_cast<float>(i) / static_cast<float>(n);
        text += touch(finger, start + seconds * k, "move", from + (to - from) * k);
    }
    return text;
}

// Sight on, a 100-pixel drag while another finger holds Fire, sight off. The drag aims
// 0.15 x 100 / 1280 x 4000 = 46.875 demand-frames of 1/60 s at 60 degrees a second: 46.875 degrees.
TEST_F(Gun_Sight_Rig, FingersOnTheRigsButtonsReachTheWeapons) {
    std::string script;
    script += touch(1, 0.5, "down", kSightButton) + touch(1, 0.55, "up", kSightButton);
    script += touch(2, 1.0, "down", {400, 400});
    script += slide(2, 1.2, 0.5, {400, 400}, {500, 400});
    script += touch(2, 2.0, "up", {500, 400});
    script += touch(3, 1.3, "down", kFireButton) + touch(3, 1.5, "up", kFireButton);
    script += touch(1, 3.8, "down", kSightButton) + touch(1, 3.85, "up", kSightButton);
    Load(script);
    const Rig_Tank tank = Add_Tank("Tank", {0, 0.5f, 0});
    Select(tank);

    Run_To(0.9);
    ASSERT_TRUE(gun->Is_On()) << "the Sight button";
    EXPECT_EQ(Engine::findMainCamera(*scene), gun->Gun_Camera.get());
    EXPECT_FALSE(tpvCamera->enabled());
    EXPECT_FALSE(aimingButtons->activeSelf()) << "the turret and cannon buttons hide in the sight";
    EXPECT_TRUE(sightImage->enabled());
    EXPECT_TRUE(Reticle_Shown());
    EXPECT_FALSE(ringImage->enabled()) << "loaded";

    Run_To(2.2);
    EXPECT_NEAR(tank.Yaw(), 46.875f, 1e-2f) << "the drag aims, the finger on Fire does not disturb it";
    EXPECT_EQ(Shells(), 1u) << "one press, one shot";
    EXPECT_TRUE(ringImage->enabled()) << "reloading";
    EXPECT_NEAR(ringImage->fillAmount, tank.trigger->Loading_Count / tank.trigger->Reload_Time, 1e-6f);
    EXPECT_GT(ringImage->fillAmount, 0.4f);

    Run_To(3.6);
    EXPECT_FALSE(ringImage->enabled()) << "loaded again after 2 s";
    Run_To(4.0);
    EXPECT_FALSE(gun->Is_On());
    EXPECT_TRUE(tpvCamera->enabled());
    EXPECT_TRUE(aimingButtons->activeSelf());
    EXPECT_FALSE(sightImage->enabled());
    EXPECT_FALSE(Reticle_Shown());
    EXPECT_EQ(rt.log().errorCount(), 0);
}

// On a desktop, through the window's own input: a click on Sight, a mouse drag in the sight aims (ten 3-pixel
// moves: 0.15 x 30 / 1280 x 4000 = 14.0625 degrees), the wheel zooms (five notches spread the wheel's pinch
// by 100 pixels: 60 x (1 - 4 x 100 / 1280) = 41.25 degrees) within 5 and 60, Space fires, and so does a
// click on Fire once the gun is loaded again.
TEST_F(Gun_Sight_Rig, MouseWheelAndSpaceOnADesktop) {
    Load();
    auto owned = std::make_unique<Engine::WindowInput>();
    Engine::WindowInput& window = *owned;
    window.setSizes(1280, 720, 1280, 720);
    rt.setInput(std::move(owned));
    const Rig_Tank tank = Add_Tank("Tank", {0, 0.5f, 0});
    Select(tank);
    Frames(2);
    auto windowAt = [](Engine::Vec2 pixels) { return Engine::Vec2{pixels.x, 720 - pixels.y}; };
    auto click = [&](Engine::Vec2 pixels) {
        window.mouseDown(windowAt(pixels));
        Frames(1);
        window.mouseUp(windowAt(pixels));
        Frames(1);
    };
    click(kSightButton);
    ASSERT_TRUE(gun->Is_On());

    window.mouseDown(windowAt({400, 400}));
    Frames(2);
    for (int i = 1; i <= 10; ++i) {
        window.mouseMove(windowAt({400.0f + 3 * i, 400}));
        Frames(1);
    }
    window.mouseUp(windowAt({430, 400}));
    Frames(3);
    EXPECT_NEAR(tank.Yaw(), 14.0625f, 1e-3f);

    window.wheel(5);
    Frames(10);
    EXPECT_NEAR(gun->Target_FOV(), 41.25f, 1e-3f);
    for (const float notches : {40.0f, 40.0f, 40.0f}) {
        window.wheel(notches);
        Frames(10);
    }
    EXPECT_FLOAT_EQ(gun->Target_FOV(), 5);
    for (int i = 0; i < 7; ++i) { // 8 notches back: the pinch closes from 200 to 40 pixels, x 1.5
        window.wheel(-8);
        Frames(10);
    }
    EXPECT_FLOAT_EQ(gun->Target_FOV(), 60);
    EXPECT_NEAR(tank.Yaw(), 14.0625f, 1e-3f) << "the wheel does not aim";

    window.pressKey(Engine::Key::Space);
    Frames(1);
    window.releaseKey(Engine::Key::Space);
    EXPECT_EQ(Shells(), 1u);
    Frames(130); // the 2 s reload
    click(kFireButton);
    EXPECT_EQ(Shells(), 2u);
}

// A thumb holds turret-left when the sight comes on: the button hides and its flag is let go, so the turret
// stops, and after the sight it stays still until the button is pressed anew.
TEST_F(Gun_Sight_Rig, SightHidesTheTurretButtonsAndLetsGoOfTheirFlags) {
    Load();
    const Rig_Tank tank = Add_Tank("Tank", {0, 0.5f, 0});
    Select(tank);
    Frames(2);
    rt.input().fingerDown(1, kTurretLeftButton);
    Frames(20);
    ASSERT_TRUE(General_Settings_CS::IsTurretLeftButtonPressing);
    ASSERT_LT(tank.Yaw(), -5);

    Tap(2, kSightButton);
    ASSERT_TRUE(gun->Is_On());
    EXPECT_FALSE(aimingButtons->activeSelf());
    EXPECT_FALSE(General_Settings_CS::IsTurretLeftButtonPressing);
    float yaw = tank.Yaw();
    Frames(30);
    EXPECT_FLOAT_EQ(tank.Yaw(), yaw) << "the thumb still down turns nothing in the sight";

    Tap(2, kSightButton);
    ASSERT_FALSE(gun->Is_On());
    EXPECT_TRUE(aimingButtons->activeSelf());
    Frames(20);
    yaw = tank.Yaw();
    Frames(30);
    EXPECT_FLOAT_EQ(tank.Yaw(), yaw) << "the old press does not come back";

    rt.input().fingerUp(1, kTurretLeftButton);
    Frames(1);
    rt.input().fingerDown(1, kTurretLeftButton);
    Frames(20);
    EXPECT_LT(tank.Yaw(), yaw - 5) << "a new press turns it";
}

// Two free fingers spreading zoom the sight in down to 5 degrees and closing zoom it out up to 60, never
// beyond; the pinch does not aim. A new tank brings the widest view back at once and leaves the sight.
TEST_F(Gun_Sight_Rig, PinchZoomsWithinTheSightsLimits) {
    Load();
    const Rig_Tank tank = Add_Tank("Tank", {0, 0.5f, 0});
    Select(tank);
    Frames(2);
    Tap(1, kSightButton);
    ASSERT_TRUE(gun->Is_On());
    const float yaw = tank.Yaw();
    float lowest = 60, highest = 0;
    // Fingers 4 and 5 about the centre, 200 to 1000 pixels apart (or back) in 40 frames, then 60 still.
    auto pinch = [&](float from, float to) {
        rt.input().fingerDown(4, {640 - from / 2, 300});
        rt.input().fingerDown(5, {640 + from / 2, 300});
        Frames(1);
        for (int i = 1; i <= 100; ++i) {
            const float d = from + (to - from) * std::min(1.0f, i / 40.0f);
            rt.input().fingerMove(4, {640 - d / 2, 300});
            rt.input().fingerMove(5, {640 + d / 2, 300});
            Frames(1);
            lowest = std::min(lowest, gun->Gun_Camera->fieldOfView);
            highest = std::max(highest, gun->Gun_Camera->fieldOfView);
        }
        rt.input().fingerUp(4, {640 - to / 2, 300});
        rt.input().fingerUp(5, {640 + to / 2, 300});
        Frames(2);
    };
    pinch(200, 1000); // x (1 - 4 x 20 / 1280) forty times: below 5, held at 5
    EXPECT_FLOAT_EQ(gun->Target_FOV(), 5);
    EXPECT_NEAR(gun->Gun_Camera->fieldOfView, 5, 1e-3f);
    EXPECT_GE(lowest, 5);
    pinch(1000, 200);
    pinch(1000, 200); // x 11.3 twice: above 60, held at 60
    EXPECT_FLOAT_EQ(gun->Target_FOV(), 60);
    EXPECT_NEAR(gun->Gun_Camera->fieldOfView, 60, 1e-3f);
    EXPECT_LE(highest, 60);
    EXPECT_FLOAT_EQ(tank.Yaw(), yaw) << "two fingers do not aim";

    pinch(200, 600);
    ASSERT_LT(gun->Gun_Camera->fieldOfView, 30);
    const Rig_Tank next = Add_Tank("Next", {10, 0.5f, 0});
    Select(tank, false);
    Select(next);
    EXPECT_FLOAT_EQ(gun->Gun_Camera->fieldOfView, 60) << "at once, without smoothing";
    EXPECT_FALSE(gun->Is_On()) << "a new tank leaves the sight";
    EXPECT_EQ(gun->Target(), &next.gunPoint->transform());
}

// A sight whose limits are the wrong way round (or out of 0 to 180 degrees) says so and zooms between the
// usual 5 and 60.
TEST_F(Gun_Sight_Rig, BrokenZoomLimitsAreReportedAndTheUsualOnesServe) {
    Load();
    gun->FOV = {60, 5};
    const Rig_Tank tank = Add_Tank("Tank", {0, 0.5f, 0});
    Select(tank);
    Frames(2);
    EXPECT_TRUE(
        rt.log().contains(Engine::LogLevel::Error,
                          "'FOV' of the 'Gun_Camera_CS' of 'Battle_Rig/Gun_Camera' must be the narrowest "
                          "and the widest field of view, 0 < x <= y < 180; it is (60, 5), and (5, 60) is "
                          "used."));
    EXPECT_FLOAT_EQ(gun->FOV.x, 5);
    EXPECT_FLOAT_EQ(gun->FOV.y, 60);
    EXPECT_FLOAT_EQ(gun->Gun_Camera->fieldOfView, 60);
}

// The sight sits on the gun marker and turns with the gun, also while it is off, so it shows the right
// view the moment it comes on.
TEST_F(Gun_Sight_Rig, SightRidesOnTheGunMarker) {
    Load();
    const Rig_Tank tank = Add_Tank("Tank", {3, 0.5f, -2});
    Select(tank);
    Frames(2);
    General_Settings_CS::IsTurretRightButtonPressing = true;
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "sight on" : "sight off");
        if (on) Tap(1, kSightButton);
        ASSERT_EQ(gun->Is_On(), on);
        for (int i = 0; i < 20; ++i) {
            if (on) General_Settings_CS::IsTurretRightButtonPressing = false;
            Frames(1);
            const Engine::Transform& marker = tank.gunPoint->transform();
            EXPECT_TRUE(Engine::approxEqual(gun->transform().position(), marker.position(), 1e-4f));
            EXPECT_NEAR(Engine::angleBetween(gun->transform().rotation(), marker.rotation()), 0, 1e-2f);
        }
    }
    EXPECT_GT(tank.Yaw(), 10);
}

// The reticle's marks keep spanning the same angles: its height on the screen over the height of a
// 1-degree rise seen through the sight is the same at every zoom. Off, it is hidden whatever the zoom.
TEST_F(Gun_Sight_Rig, ReticleKeepsItsSizeAgainstTheScene) {
    Load();
    const Rig_Tank tank = Add_Tank("Tank", {0, 0.5f, 0});
    Select(tank);
    Frames(2);
    gun->Gun_Camera->fieldOfView = 20;
    Frames(1);
    EXPECT_FALSE(Reticle_Shown());

    Tap(1, kSightButton);
    const Engine::UiRect& rect = *reticle->get<Engine::UiRect>();
    const Engine::Vec2 screen{1280, 720};
    float ratioAtWidest = 0;
    for (const float fov : {60.0f, 30.0f, 10.0f, 5.0f}) {
        SCOPED_TRACE(fov);
        gun->Gun_Camera->fieldOfView = fov;
        Frames(1);
        ASSERT_TRUE(Reticle_Shown());
        EXPECT_FLOAT_EQ(rect.scale.x, rect.scale.y);
        // A point 1 degree above the sight's axis, 500 m out.
        const Engine::Transform& sight = gun->transform();
        const Engine::Vec3 ahead = sight.forward() * std::cos(Engine::kDeg2Rad);
        const Engine::Vec3 up = sight.up() * std::sin(Engine::kDeg2Rad);
        const Engine::Vec3 point = sight.position() + (ahead + up) * 500.0f;
        const float degreePixels =
            (gun->Gun_Camera->worldToViewport(point, screen.x / screen.y).y - 0.5f) * screen.y;
        const float ratio = rect.screenRect(screen).height / degreePixels;
        if (fov == 60.0f) {
            EXPECT_FLOAT_EQ(rect.scale.x, 1);
            ratioAtWidest = ratio;
        }
        EXPECT_NEAR(ratio, ratioAtWidest, ratioAtWidest * 1e-3f);
    }
    EXPECT_NEAR(Reticle_Control_CS::Scale_For(60, 5),
                std::tan(30 * Engine::kDeg2Rad) / std::tan(2.5f * Engine::kDeg2Rad), 1e-4f);
}

// Reload 2 s: half filled one second after a shot. Another tank selected hides the ring at once; a new
// tank that is reloading itself (its trigger pulled while it was not selected, as a brain pulls it) shows
// its own reload at once.
TEST_F(Gun_Sight_Rig, ReloadRingFollowsTheSelectedTanksReload) {
    Load();
    const Rig_Tank first = Add_Tank("First", {0, 0.5f, 0});
    const Rig_Tank second = Add_Tank("Second", {10, 0.5f, 0});
    const Rig_Tank third = Add_Tank("Third", {20, 0.5f, 0});
    Select(first);
    Frames(2);
    EXPECT_FALSE(ringImage->enabled());

    General_Settings_CS::IsFireButtonPressing = true;
    Frames(1);
    General_Settings_CS::IsFireButtonPressing = false;
    Frames(59); // the firing frame's time counts: one second of loading
    EXPECT_TRUE(ringImage->enabled());
    EXPECT_NEAR(ringImage->fillAmount, 0.5f, 1e-4f);

    Select(first, false);
    EXPECT_FALSE(ringImage->enabled()) << "hidden at once";
    Select(second);
    Frames(1);
    EXPECT_FALSE(ringImage->enabled()) << "the new tank is loaded";

    third.trigger->Fire();
    Frames(30);
    Select(second, false);
    Select(third);
    Frames(1);
    EXPECT_TRUE(ringImage->enabled()) << "the new tank reloads";
    EXPECT_NEAR(ringImage->fillAmount, third.trigger->Loading_Count / 2, 1e-6f);
    EXPECT_EQ(rt.log().warningCount(), 0);
}

// Without the ring in the scene each cannon says so once at set-up and shows nothing.
TEST_F(Gun_Sight_Rig, MissingRingIsReportedOncePerCannon) {
    struct Case {
        const char* what;
        const char* ringObject; // an object of that name without an image, or none
        bool trigger;
        const char* warning;
    };
    const Case cases[] = {
        {"no ring object", nullptr, true, "'Relocad_Circle' is not found in the scene."},
        {"a ring without an image", "Relocad_Circle", true, "'Relocad_Circle' does not have an Image in it."},
        {"no trigger beside it", nullptr, false, "'Cannon_Fire_CS' script cannot be found."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.log().clearLines();
        Load({}, false);
        if (c.ringObject) scene->createNode(c.ringObject);
        const Rig_Tank tank = Add_Tank("Tank", {0, 0.5f, 0});
        if (!c.trigger) scene->destroyNow(*tank.trigger);
        Select(tank);
        Frames(3);
        const auto count =
            std::count_if(rt.log().lines().begin(), rt.log().lines().end(), [&](const auto& l) {
                return l.level == Engine::LogLevel::Warning && l.text.find(c.warning) != std::string::npos;
            });
        EXPECT_EQ(count, 1);
        EXPECT_EQ(tank.cannonBase->get<UI_Reloading_Circle_CS>(), nullptr) << "the ring component goes";
    }
}

} // namespace
