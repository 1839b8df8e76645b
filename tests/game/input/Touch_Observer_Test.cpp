// On-screen buttons, their fingers and the free touches left for dragging.

#include "engine/input/WindowInput.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiElements.h"
#include "game/frame/General_Settings_CS.h"
#include "game/input/Touch_Event_Listener_CS.h"
#include "game/input/Touch_Observer_CS.h"

#include <gtest/gtest.h>

namespace {

using namespace Brackenfold;
using Oakrun::General_Settings_CS;
using Oakrun::Touch_Event_Listener_CS;
using Oakrun::Touch_Observer_CS;

class Touch_Buttons : public ::testing::Test {
protected:
    Touch_Buttons() : rt({}) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        scene = &rt.newScene("Battle");
        observer = scene->createNode("Touch_Observer").add<Touch_Observer_CS>();
        canvas = &scene->createNode("Canvas");
        canvas->add<Engine::UiCanvas>();
    }
    ~Touch_Buttons() override {
        rt.newScene("Empty"); // the buttons go; their flags with them
        General_Settings_CS::IsSwitchButtonPressing = false;
    }
    // A button at `centre` (design pixels from the bottom left) whose press and release call the listener.
    Touch_Event_Listener_CS* button(const std::string& name, Engine::Vec2 centre, const std::string& down,
                                    const std::string& up = {}) {
        Engine::Node& n = scene->createNode(name, canvas);
        auto* r = n.add<Engine::UiRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->position = centre;
        r->size = {100, 100};
        n.add<Engine::UiImage>();
        auto* listener = n.add<Touch_Event_Listener_CS>();
        auto* b = n.add<Engine::UiButton>();
        b->onPress = {{Engine::Handle<Engine::Component>(listener), down}};
        if (!up.empty()) b->onRelease = {{Engine::Handle<Engine::Component>(listener), up}};
        return listener;
    }
    // An on-screen joystick of 240 design pixels at `centre`, as the battle rig has them.
    Engine::Joystick* stick(const std::string& name, Engine::Vec2 centre) {
        Engine::Node& n = scene->createNode(name, canvas);
        auto* r = n.add<Engine::UiRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->position = centre;
        r->size = {240, 240};
        n.add<Engine::UiImage>();
        return n.add<Engine::Joystick>();
    }
    std::vector<int> freeFingers() {
        std::vector<int> ids;
        for (const auto& t : observer->Free_Touches())
            ids.push_back(t.fingerId);
        return ids;
    }
    void frame() { rt.frame(1.0f / 60); }

    Engine::Runtime rt;
    Engine::Scene* scene = nullptr;
    Touch_Observer_CS* observer = nullptr;
    Engine::Node* canvas = nullptr;
};

TEST_F(Touch_Buttons, AFingerOnTheFireButtonIsNotAFreeTouch) {
    auto* fire = button("Fire", {1200, 100}, "FireButtonDown", "FireButtonUp");
    frame();
    EXPECT_TRUE(freeFingers().empty());

    rt.input().fingerDown(1, {1200, 100}); // on the fire button
    rt.input().fingerDown(2, {400, 400});  // dragging the view
    frame();
    EXPECT_EQ(fire->fingerID, 1);
    EXPECT_TRUE(General_Settings_CS::IsFireButtonPressing);
    EXPECT_EQ(freeFingers(), std::vector<int>{2});

    rt.input().fingerMove(1, {700, 400}); // slides off the button: still held
    rt.input().fingerMove(2, {450, 420});
    frame();
    EXPECT_EQ(freeFingers(), std::vector<int>{2});
    EXPECT_TRUE(General_Settings_CS::IsFireButtonPressing);

    rt.input().fingerUp(1, {700, 400});
    frame();
    EXPECT_FALSE(General_Settings_CS::IsFireButtonPressing);
    EXPECT_EQ(fire->fingerID, -1);
}

// Sees the free touches from inside each frame, as the camera inputs do.
class Free_Touch_Probe : public Engine::Component {
    OAKRUN_COMPONENT(Free_Touch_Probe, Engine::Component)
public:
    std::vector<std::vector<int>> seen;
    void onFrame() override {
        std::vector<int> ids;
        for (const auto& t : Touch_Observer_CS::Scene_Free_Touches())
            ids.push_back(t.fingerId);
        seen.push_back(ids);
    }
};

// Thumbs on the two sticks are never free touches: not while they drive, not when they slide off the
// sticks, not in the frame they lift. A finger that went down on the scene stays free over a stick.
TEST_F(Touch_Buttons, FingersOnTheSticksAreNeverFreeTouches) {
    stick("Vertical_Joystick", {170, 170});
    stick("Horizontal_Joystick", {1110, 170});
    auto* probe = scene->createNode("Probe").add<Free_Touch_Probe>();
    frame();
    probe->seen.clear();

    rt.input().fingerDown(1, {170, 170});  // the left thumb on the drive stick
    rt.input().fingerDown(2, {1110, 170}); // the right thumb on the turn stick
    frame();
    for (int i = 1; i <= 10; ++i) {
        const float f = static_cast<float>(i);
        rt.input().fingerMove(1, {170, 170 + 30 * f}); // pushed forward, off the top of the stick
        rt.input().fingerMove(2, {1110 - 20 * f, 170});
        frame();
    }
    rt.input().fingerUp(1, {170, 470});
    rt.input().fingerUp(2, {910, 170});
    frame();
    frame();
    for (const auto& ids : probe->seen)
        EXPECT_TRUE(ids.empty()) << "a thumb on a stick was a free touch";

    probe->seen.clear();
    rt.input().fingerDown(3, {640, 360}); // on the scene
    frame();
    rt.input().fingerMove(3, {180, 180}); // slides over the drive stick
    frame();
    rt.input().fingerUp(3, {180, 180});
    frame();
    frame();
    EXPECT_EQ(probe->seen, (std::vector<std::vector<int>>{{3}, {3}, {3}, {}}));
}

// The desktop mouse is touch 0 while its button is held: a drag that starts on a stick is the stick's.
TEST_F(Touch_Buttons, AMouseDragThatStartsOnAStickIsNotAFreeTouch) {
    auto* drive = stick("Vertical_Joystick", {170, 170});
    auto window = std::make_unique<Engine::WindowInput>();
    Engine::WindowInput& mouse = *window;
    rt.setInput(std::move(window));
    mouse.setSizes(1280, 720, 1280, 720); // window units from the top left
    mouse.mouseDown({170, 550});          // on the drive stick
    frame();
    mouse.mouseMove({640, 360}); // dragged over the scene
    frame();
    EXPECT_TRUE(freeFingers().empty());
    EXPECT_NE(drive->vertical(), 0) << "the drag moves the stick";
    mouse.mouseUp({640, 360});
    frame();
    EXPECT_TRUE(freeFingers().empty());
    mouse.mouseDown({640, 360}); // on the scene: a free touch that turns the view
    frame();
    EXPECT_EQ(freeFingers(), std::vector<int>{0});
}

TEST_F(Touch_Buttons, ARequestStaysSetUntilItsReaderClearsIt) {
    button("Switch", {100, 100}, "SwitchButtonDown");
    rt.input().fingerDown(1, {100, 100});
    frame();
    rt.input().fingerUp(1, {100, 100});
    frame();
    EXPECT_TRUE(General_Settings_CS::IsSwitchButtonPressing) << "no reader in this scene";
}

TEST_F(Touch_Buttons, AListenerAddedTwiceNeedsTwoRemovals) {
    auto* fire = button("Fire", {1200, 100}, "FireButtonDown", "FireButtonUp");
    frame(); // registers once
    observer->Add_Listener_Script(fire);
    fire->fingerID = 7;
    rt.input().fingerDown(7, {10, 700});
    frame();
    EXPECT_TRUE(freeFingers().empty());
    observer->Remove_Listener_Script(fire);
    observer->Remove_Listener_Script(nullptr); // not registered: nothing happens
    frame();
    EXPECT_TRUE(freeFingers().empty()) << "one registration left";
    observer->Remove_Listener_Script(fire);
    EXPECT_EQ(freeFingers(), std::vector<int>{}) << "the list is this frame's";
    frame();
    EXPECT_EQ(freeFingers(), std::vector<int>{7});
}

TEST_F(Touch_Buttons, ADisabledButtonKeepsItsFlagAndADestroyedOneClearsIt) {
    auto* left = button("Turret_Left", {100, 100}, "TurretLeftButtonDown", "TurretLeftButtonUp");
    rt.input().fingerDown(1, {100, 100});
    frame();
    ASSERT_TRUE(General_Settings_CS::IsTurretLeftButtonPressing);
    left->node().setActive(false); // hidden while pressed
    EXPECT_EQ(left->fingerID, -1);
    EXPECT_TRUE(General_Settings_CS::IsTurretLeftButtonPressing);
    frame();
    EXPECT_EQ(freeFingers(), std::vector<int>{1}) << "the finger is free once the button lets go";
    left->node().setActive(true);

    scene->destroy(left->node());
    frame();
    EXPECT_FALSE(General_Settings_CS::IsTurretLeftButtonPressing);
}

} // namespace
