// On-screen buttons, their fingers and the free touches left for dragging.

#include "engine/scene/Runtime.h"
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
    left->setEnabled(false);
    EXPECT_EQ(left->fingerID, -1);
    EXPECT_TRUE(General_Settings_CS::IsTurretLeftButtonPressing);
    frame();
    EXPECT_EQ(freeFingers(), std::vector<int>{1}) << "the finger is free once the button lets go";

    scene->destroy(left->node());
    frame();
    EXPECT_FALSE(General_Settings_CS::IsTurretLeftButtonPressing);
}

} // namespace
