// The orbit cameras' drag and pinch demands from the free touches, on a 1000 x 500 pixel screen.

#include "Camera_Set.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiElements.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using Oakrun::Testing::Camera_Set;

class Camera_Input : public Camera_Set {
protected:
    void Start(int targetFrameRate = 60) {
        rt.clock().setTargetFrameRate(targetFrameRate);
        Load();
        Select(Tank("Tank", {0, 0, 0}));
        Frame();
    }
    float Horizontal() const { return tpv.rotation->Horizontal_Input; }
    float Vertical() const { return tpv.rotation->Vertical_Input; }
    Engine::InputSource& input() { return rt.input(); }
};

// The demand is the finger's move over the frame, scaled to the screen, whatever frame rate the game aims
// at; the physics steps that follow turn the view by it once, however many they are.
TEST_F(Camera_Input, ADragGivesTheMoveScaledToTheScreenAndTurnsTheViewOnce) {
    for (const int fps : {60, 120, 30, 0}) {
        SCOPED_TRACE(fps);
        scene = &rt.newScene("Battle");
        Start(fps);
        input().fingerDown(1, {500, 250});
        Frame();
        EXPECT_FLOAT_EQ(Horizontal(), 0) << "a finger that just went down gives no demand";
        Frame();
        EXPECT_FLOAT_EQ(Horizontal(), 0) << "a finger held still gives none";

        input().fingerMove(1, {550, 270}); // dx = 7.5, dy = 3: within the jump limit of 10
        Frame();
        EXPECT_NEAR(Horizontal(), 7.5f / 1000, 1e-7f);
        EXPECT_NEAR(Vertical(), 3.0f / 500, 1e-7f);

        // The next frame's steps turn the view by the demand: 2500 degrees per unit.
        const float before = tpv.rotation->Target_Angles().y;
        rt.frame(2 * Oakrun::Testing::kFrame); // two steps
        EXPECT_NEAR(tpv.rotation->Target_Angles().y - before, 7.5f / 1000 * 2500, 1e-3f);
        input().fingerUp(1, {550, 270});
        Frame();
    }
}

// A frame that measures no move (a jump, a second finger, the finger gone) gives no demand.
TEST_F(Camera_Input, AJumpOrASecondFingerEndsTheDragWithNoDemand) {
    Start();
    input().fingerDown(1, {500, 250});
    Frame();
    input().fingerMove(1, {550, 250});
    Frame();
    ASSERT_NEAR(Horizontal(), 0.0075f, 1e-7f);

    const float before = tpv.rotation->Target_Angles().y;
    input().fingerMove(1, {650, 250}); // dx = 15: a jump
    Frame();
    EXPECT_FLOAT_EQ(Horizontal(), 0) << "a jump is not a drag";
    Frame(); // a new drag starts from where the finger is
    EXPECT_FLOAT_EQ(Horizontal(), 0);
    EXPECT_NEAR(tpv.rotation->Target_Angles().y - before, 0.0075f * 2500, 1e-3f)
        << "only the move before the jump turned the view";
    input().fingerMove(1, {610, 250});
    Frame();
    EXPECT_NEAR(Horizontal(), -0.006f, 1e-7f);

    // A second finger ends the drag and starts a pinch.
    input().fingerDown(2, {900, 250});
    Frame();
    EXPECT_FLOAT_EQ(Horizontal(), 0);
    input().fingerMove(2, {920, 250});
    Frame();
    EXPECT_FLOAT_EQ(Horizontal(), 0);
    EXPECT_NEAR(tpv.zoom->Zoom_Input, -20.0f / 1000 * 2, 1e-6f);
    input().fingerUp(2, {920, 250});
    Frame(); // the lifted finger's last position still counts
    Frame();
    EXPECT_FLOAT_EQ(tpv.zoom->Zoom_Input, 0) << "a pinch that ends gives no demand";
}

TEST_F(Camera_Input, ThreeFreeFingersNeitherDragNorPinch) {
    Start();
    input().fingerDown(1, {300, 250});
    input().fingerDown(2, {600, 250});
    Frame();
    input().fingerMove(2, {650, 250});
    Frame();
    ASSERT_NE(tpv.zoom->Zoom_Input, 0);

    input().fingerDown(3, {800, 100});
    input().fingerMove(2, {700, 250});
    Frame();
    EXPECT_FLOAT_EQ(tpv.zoom->Zoom_Input, 0) << "the pinch ends with the third finger";
    for (int i = 0; i < 3; ++i) {
        input().fingerMove(1, {300.0f + 5 * static_cast<float>(i), 250});
        input().fingerMove(2, {700.0f + 40 * static_cast<float>(i), 250});
        Frame();
        EXPECT_FLOAT_EQ(tpv.zoom->Zoom_Input, 0);
        EXPECT_FLOAT_EQ(Horizontal(), 0);
    }
}

// Thumbs on the on-screen sticks drive the tank; they neither turn the view nor zoom it.
TEST_F(Camera_Input, ThumbsOnTheSticksNeitherTurnNorZoomTheView) {
    Start();
    Engine::Node& controls = scene->createNode("Controls_Canvas");
    controls.add<Engine::UiCanvas>()->designSize = {1000, 500}; // the test screen's size
    auto stick = [&](const char* name, Engine::Vec2 centre) {
        Engine::Node& n = scene->createNode(name, &controls);
        auto* r = n.add<Engine::UiRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->position = centre;
        r->size = {200, 200};
        n.add<Engine::UiImage>();
        return n.add<Engine::Joystick>();
    };
    Engine::Joystick* drive = stick("Vertical_Joystick", {130, 130});
    stick("Horizontal_Joystick", {870, 130});
    const Engine::Vec3 angles = tpv.rotation->Target_Angles();

    input().fingerDown(1, {130, 130});
    Frame();
    for (int i = 1; i <= 20; ++i) { // the drive thumb alone pushes forward and a little to the side
        input().fingerMove(1, {130.0f + 2 * static_cast<float>(i), 130.0f + 4 * static_cast<float>(i)});
        Frame();
        EXPECT_FLOAT_EQ(Horizontal(), 0);
        EXPECT_FLOAT_EQ(Vertical(), 0);
    }
    EXPECT_GT(drive->vertical(), 0.5f);
    input().fingerDown(2, {870, 130}); // both thumbs, moving apart
    Frame();
    for (int i = 1; i <= 20; ++i) {
        input().fingerMove(1, {170.0f - 3 * static_cast<float>(i), 210});
        input().fingerMove(2, {870.0f + 3 * static_cast<float>(i), 130});
        Frame();
        EXPECT_FLOAT_EQ(tpv.zoom->Zoom_Input, 0);
    }
    input().fingerUp(1, {110, 210});
    input().fingerUp(2, {930, 130});
    Frames(30);
    EXPECT_TRUE(Engine::approxEqual(tpv.rotation->Target_Angles(), angles, 1e-4f));
    EXPECT_FLOAT_EQ(tpv.zoom->Target_FOV(), 60);
}

// The same scripted drag and pinch at any frame rate turn and zoom the view by the same amount: each
// frame's move is used once, however many physics steps the frame has (two at 30 frames a second, none in
// some frames above 60).
TEST_F(Camera_Input, TheSameDragTurnsTheViewAlikeAtAnyFrameRate) {
    // One finger drags 300 pixels right and 50 up in a second; then two fingers spread from 300 to 400
    // pixels apart in a second. Finger positions every 1/240 s; each frame takes the latest it reaches.
    auto script = [](double start) {
        std::string text;
        auto line = [&](double t, int finger, const char* phase, double x, double y) {
            text += "{\"t\": " + std::to_string(start + t) + ", \"finger\": " + std::to_string(finger) +
                    ", \"phase\": \"" + phase + "\", \"x\": " + std::to_string(x) +
                    ", \"y\": " + std::to_string(y) + "}\n";
        };
        // Each finger rests a moment before it moves (a frame sees a finger first where it is then) and
        // lifts as it stops.
        line(0, 1, "down", 300, 200);
        for (int i = 1; i <= 240; ++i)
            line(0.2 + i / 240.0, 1, "move", 300 + 300 * i / 240.0, 200 + 50 * i / 240.0);
        line(1.2, 1, "up", 600, 250);
        line(1.6, 1, "down", 350, 250);
        line(1.6, 2, "down", 650, 250);
        for (int i = 1; i <= 240; ++i)
            line(1.8 + i / 240.0, 2, "move", 650 + 100 * i / 240.0, 250);
        line(2.8, 1, "up", 350, 250);
        line(2.8, 2, "up", 750, 250);
        return text;
    };
    struct Result {
        int fps;
        float yaw, pitch, fov;
    };
    std::vector<Result> results;
    for (const int fps : {30, 41, 60, 144}) {
        SCOPED_TRACE(fps);
        scene = &rt.newScene("Battle");
        Start();
        auto events = Engine::ScriptedInput::parse(script(rt.clock().unscaledTime() + 0.1), "drag", rt.log());
        ASSERT_TRUE(events);
        rt.setInput(std::make_unique<Engine::ScriptedInput>(rt.clock(), std::move(*events)));
        const Engine::Vec3 start = tpv.rotation->Current_Angles();
        for (int i = 0; i < 4 * fps; ++i)
            rt.frame(1.0f / static_cast<float>(fps));
        ASSERT_TRUE(static_cast<Engine::ScriptedInput&>(rt.input()).finished());
        const Engine::Vec3 end = tpv.rotation->Current_Angles();
        results.push_back({fps, end.y - start.y, end.z - start.z, tpv.zoom->Target_FOV()});
        EXPECT_NEAR(tpv.camera->fieldOfView, tpv.zoom->Target_FOV(), 1e-2f) << "the camera has caught up";
        rt.setInput(std::make_unique<Engine::InputSource>());
    }
    // 300 pixels of a 1000-pixel screen: 0.15 x 0.3 x 2500 = 112.5 degrees; 50 of 500 up: 18.75 degrees
    // down. The pinch narrows the view by about exp(-2 x 100 / 1000).
    for (const Result& r : results) {
        std::printf("%3d FPS: turned %.2f degrees, elevation %.2f degrees, field of view %.3f degrees\n",
                    r.fps, r.yaw, r.pitch, r.fov);
        EXPECT_NEAR(r.yaw, 112.5f, 112.5f * 0.02f) << r.fps;
        EXPECT_NEAR(r.pitch, -18.75f, 18.75f * 0.02f) << r.fps;
        EXPECT_NEAR(r.fov, results.front().fov, results.front().fov * 0.001f) << r.fps;
        EXPECT_NEAR(r.fov, 60 * std::exp(-0.2f), 60 * 0.01f) << r.fps;
    }
}

} // namespace
