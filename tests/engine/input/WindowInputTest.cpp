// The window's devices as the game sees them: finger numbers, pixel positions from the bottom left, the
// mouse as touch 0, and the wheel as a two-finger pinch.

#include "engine/input/WindowInput.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace Brackenfold::Engine {
namespace {

const Touch* finger(const InputSource& in, int id) {
    for (const Touch& t : in.touches())
        if (t.fingerId == id) return &t;
    return nullptr;
}

class Window_Input : public ::testing::Test {
protected:
    Window_Input() { in.setSizes(640, 360, 1280, 720); } // a dense screen: two pixels per window unit
    // One frame as the runtime runs it: poll at the start, edges cleared at the end.
    void frame() {
        in.poll();
        seen.push_back(in.touches());
        in.endFrame();
    }
    WindowInput in;
    std::vector<std::vector<Touch>> seen;
};

TEST_F(Window_Input, FingersAreNumberedFromOneAndPlacedInPixelsFromTheBottomLeft) {
    in.touchDown(7, 900, {0.25f, 0.25f});
    in.touchDown(7, 901, {0.5f, 1.0f});
    in.poll();
    ASSERT_NE(finger(in, 1), nullptr);
    ASSERT_NE(finger(in, 2), nullptr);
    EXPECT_FLOAT_EQ(finger(in, 1)->position.x, 320);
    EXPECT_FLOAT_EQ(finger(in, 1)->position.y, 540) << "a quarter from the top is three quarters up";
    EXPECT_FLOAT_EQ(finger(in, 2)->position.y, 0);
    in.endFrame();

    // The first finger lifts; the next one to go down takes the smallest free number again.
    in.touchUp(7, 900, {0.25f, 0.25f});
    in.endFrame();
    in.touchDown(8, 900, {0.1f, 0.1f});
    ASSERT_NE(finger(in, 1), nullptr);
    EXPECT_EQ(finger(in, 1)->phase, TouchPhase::Began);
    EXPECT_EQ(finger(in, 2)->phase, TouchPhase::Stationary);
    // A move of a finger that is not down is nobody's.
    in.touchMove(9, 1, {0.9f, 0.9f});
    EXPECT_EQ(in.touches().size(), 2u);
}

TEST_F(Window_Input, TheMouseIsTouchZeroOnlyWhileItsButtonIsHeld) {
    in.mouseMove({100, 100});
    EXPECT_TRUE(in.touches().empty()) << "a hovering mouse is no touch";
    in.mouseDown({100, 90});
    ASSERT_NE(finger(in, 0), nullptr);
    EXPECT_FLOAT_EQ(finger(in, 0)->position.x, 200);
    EXPECT_FLOAT_EQ(finger(in, 0)->position.y, 720 - 180);
    in.endFrame();
    in.mouseMove({110, 90});
    EXPECT_EQ(finger(in, 0)->phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(finger(in, 0)->position.x, 220);
    in.endFrame();
    in.mouseUp({110, 90});
    EXPECT_EQ(finger(in, 0)->phase, TouchPhase::Ended);
    in.endFrame();
    EXPECT_TRUE(in.touches().empty());
}

// A pinch reader needs two fingers in one frame to start and a changed distance in a later one; the wheel's
// fingers then lift, and a reader that counts the fingers goes idle again.
TEST_F(Window_Input, TheWheelIsATwoFingerPinchHeldForAtLeastTwoFrames) {
    in.wheel(2); // away from the user: the fingers spread
    for (int i = 0; i < 6; ++i)
        frame();
    auto distance = [](const std::vector<Touch>& touches) {
        return std::abs(touches.at(1).position.x - touches.at(0).position.x);
    };
    ASSERT_EQ(seen[0].size(), 2u);
    EXPECT_FLOAT_EQ(distance(seen[0]), WindowInput::kPinchStart);
    ASSERT_EQ(seen[1].size(), 2u);
    EXPECT_FLOAT_EQ(distance(seen[1]), WindowInput::kPinchStart + 2 * WindowInput::kPinchPerNotch);
    ASSERT_EQ(seen[2].size(), 2u) << "held still for a frame";
    ASSERT_EQ(seen[3].size(), 2u);
    EXPECT_EQ(seen[3][0].phase, TouchPhase::Ended);
    EXPECT_TRUE(seen[4].empty());
    // Centred on the screen, where no on-screen control usually sits.
    EXPECT_FLOAT_EQ((seen[0][0].position.x + seen[0][1].position.x) * 0.5f, 640);
    EXPECT_FLOAT_EQ(seen[0][0].position.y, 360);

    // Towards the user: the fingers close.
    seen.clear();
    in.wheel(-1);
    frame();
    frame();
    EXPECT_LT(distance(seen[1]), distance(seen[0]));
}

TEST_F(Window_Input, LosingTheFocusLetsGoOfEverything) {
    in.pressKey(Key::W);
    in.mouseDown({10, 10});
    in.touchDown(1, 1, {0.5f, 0.5f});
    in.endFrame();
    in.releaseAll();
    EXPECT_FALSE(in.keyHeld(Key::W));
    EXPECT_TRUE(in.keyWentUp(Key::W));
    for (const Touch& t : in.touches())
        EXPECT_EQ(t.phase, TouchPhase::Ended);
    in.endFrame();
    EXPECT_TRUE(in.touches().empty());
    in.mouseMove({20, 20});
    EXPECT_TRUE(in.touches().empty());
}

} // namespace
} // namespace Brackenfold::Engine
