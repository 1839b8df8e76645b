// The orbit cameras' drag and pinch demands from the free touches, on a 1000 x 500 pixel screen.

#include "Camera_Set.h"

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

TEST_F(Camera_Input, ADragGivesTheMoveScaledToTheScreenAndTheFrameRate) {
    struct Case {
        int fps;
        float factor;
    };
    for (const Case c : {Case{60, 1}, Case{120, 2}, Case{0, 1}}) {
        SCOPED_TRACE(c.fps);
        scene = &rt.newScene("Battle");
        Start(c.fps);
        input().fingerDown(1, {500, 250});
        Frame();
        EXPECT_FLOAT_EQ(Horizontal(), 0) << "a finger that just went down gives no demand";
        Frame();
        EXPECT_FLOAT_EQ(Horizontal(), 0) << "a finger held still gives none";

        input().fingerMove(1, {550, 270}); // dx = 7.5, dy = 3: within the jump limit of 10
        Frame();
        EXPECT_NEAR(Horizontal(), 7.5f / 1000 * c.factor, 1e-7f);
        EXPECT_NEAR(Vertical(), 3.0f / 500 * c.factor, 1e-7f);

        // The steps of the next frame turn the view by the demand: 2500 degrees per unit.
        const float before = tpv.rotation->Target_Angles().y;
        const std::int64_t steps = Steps();
        Frame();
        EXPECT_NEAR(tpv.rotation->Target_Angles().y - before,
                    7.5f / 1000 * c.factor * 2500 * static_cast<float>(Steps() - steps), 1e-3f);
        input().fingerUp(1, {550, 270});
        Frame();
    }
}

TEST_F(Camera_Input, AJumpEndsTheDragAndTheDemandsReturnToZeroAfterward) {
    Start();
    input().fingerDown(1, {500, 250});
    Frame();
    input().fingerMove(1, {550, 250});
    Frame();
    ASSERT_NEAR(Horizontal(), 0.0075f, 1e-7f);

    input().fingerMove(1, {650, 250}); // dx = 15: a jump
    Frame();
    EXPECT_NEAR(Horizontal(), 0.0075f, 1e-7f) << "the demand stands for this frame";
    Frame(); // a new drag starts from where the finger is
    EXPECT_FLOAT_EQ(Horizontal(), 0);
    input().fingerMove(1, {610, 250});
    Frame();
    EXPECT_NEAR(Horizontal(), -0.006f, 1e-7f);

    // A second finger ends the drag and starts a pinch; the drag demand clears a frame later.
    input().fingerDown(2, {900, 250});
    Frame();
    EXPECT_NEAR(Horizontal(), -0.006f, 1e-7f);
    Frame();
    EXPECT_FLOAT_EQ(Horizontal(), 0);
    input().fingerMove(2, {920, 250});
    Frame();
    EXPECT_FLOAT_EQ(Horizontal(), 0);
    EXPECT_NEAR(tpv.zoom->Zoom_Input, -20.0f / 1000 * 2, 1e-6f);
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
    EXPECT_NE(tpv.zoom->Zoom_Input, 0) << "last frame's demand stands for this frame";
    for (int i = 0; i < 3; ++i) {
        input().fingerMove(1, {300.0f + 5 * static_cast<float>(i), 250});
        input().fingerMove(2, {700.0f + 40 * static_cast<float>(i), 250});
        Frame();
        EXPECT_FLOAT_EQ(tpv.zoom->Zoom_Input, 0);
        EXPECT_FLOAT_EQ(Horizontal(), 0);
    }
}

} // namespace
