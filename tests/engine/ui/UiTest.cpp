// The user-interface canvas without a window: layout, pointer routing, bound operations, toggles, sticks.

#include "engine/runtime/Runtime.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiElements.h"

#include <gtest/gtest.h>

namespace {

using namespace Brackenfold::Engine;

class Ui_Probe : public Component {
    OAKRUN_COMPONENT(Ui_Probe, Component)
public:
    std::vector<std::string> heard;
    void Pressed() { heard.push_back("pressed"); }
    void Released() { heard.push_back("released"); }
    void Clicked() { heard.push_back("clicked"); }
    void Count(int n) { heard.push_back("count " + std::to_string(n)); }
    void Named(std::string s) { heard.push_back("named " + s); }
    void Toggled(UiToggle* t) { heard.push_back(t->node().name() + (t->isOn() ? " on" : " off")); }
    static void describe(ClassBuilder<Ui_Probe>& c) {
        c.receive<&Ui_Probe::Pressed>("Pressed");
        c.receive<&Ui_Probe::Released>("Released");
        c.receive<&Ui_Probe::Clicked>("Clicked");
        c.receive<&Ui_Probe::Count>("Count");
        c.receive<&Ui_Probe::Named>("Named");
        c.receive<&Ui_Probe::Toggled>("Toggled");
    }
};

class Canvas : public ::testing::Test {
protected:
    Canvas() : rt({}) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        scene = &rt.newScene("UI");
        canvas = &scene->createNode("Canvas");
        canvas->add<UiCanvas>();
        probe = scene->createNode("Probe").add<Ui_Probe>();
    }
    // An element of `size` design pixels whose centre is at `centre`, anchored at the bottom left.
    Node& element(const std::string& name, Vec2 centre, Vec2 size, Node* parent = nullptr) {
        Node& n = scene->createNode(name, parent ? parent : canvas);
        auto* r = n.add<UiRect>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->position = centre;
        r->size = size;
        n.add<UiImage>();
        return n;
    }
    UiCall call(const std::string& method, UiCall::Arg arg = UiCall::Arg::None) {
        UiCall c;
        c.target = probe;
        c.method = method;
        c.arg = arg;
        return c;
    }
    void frame() { rt.frame(1.0f / 60); }

    Runtime rt;
    Scene* scene = nullptr;
    Node* canvas = nullptr;
    Ui_Probe* probe = nullptr;
};

TEST_F(Canvas, LayoutScalesTheDesignToTheScreen) {
    rt.setScreenSize({1920, 1080}); // 1.5 times the 1280 x 720 design
    Node& panel = scene->createNode("Panel", canvas);
    auto* p = panel.add<UiRect>();
    p->anchorMin = {1, 1}; // top right corner
    p->anchorMax = {1, 1};
    p->pivot = {1, 1};
    p->position = {-10, -10};
    p->size = {200, 100};
    const ScreenRect r = p->screenRect(rt.screenSize());
    EXPECT_FLOAT_EQ(r.x, 1920 - 15 - 300);
    EXPECT_FLOAT_EQ(r.y, 1080 - 15 - 150);
    EXPECT_FLOAT_EQ(r.width, 300);
    EXPECT_FLOAT_EQ(r.height, 150);

    // A child stretched over its parent's lower half, with a 10-pixel inset.
    Node& bar = scene->createNode("Bar", &panel);
    auto* b = bar.add<UiRect>();
    b->anchorMin = {0, 0};
    b->anchorMax = {1, 0.5f};
    b->pivot = {0.5f, 0.5f};
    b->size = {-20, -20};
    const ScreenRect c = b->screenRect(rt.screenSize());
    EXPECT_FLOAT_EQ(c.width, 300 - 30);
    EXPECT_FLOAT_EQ(c.height, 75 - 30);
    EXPECT_FLOAT_EQ(c.x, r.x + 15);
    EXPECT_FLOAT_EQ(c.y, r.y + 15);
}

TEST_F(Canvas, AReleaseGoesToTheButtonThatWasPressedWhereverTheFingerLifts) {
    Node& fire = element("Fire", {100, 100}, {80, 80});
    auto* button = fire.add<UiButton>();
    button->onPress = {call("Pressed")};
    button->onRelease = {call("Released")};
    button->onClick = {call("Clicked")};

    rt.input().fingerDown(3, {100, 100});
    frame();
    EXPECT_EQ(rt.ui().holder(3), &fire);
    rt.input().fingerMove(3, {600, 400}); // slides off the button
    frame();
    rt.input().fingerUp(3, {600, 400});
    frame();
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"pressed", "released"}))
        << "no click outside the button";
    EXPECT_EQ(rt.ui().holder(3), nullptr);

    probe->heard.clear();
    rt.input().fingerDown(1, {90, 110});
    frame();
    rt.input().fingerUp(1, {95, 105});
    frame();
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"pressed", "released", "clicked"}));
}

TEST_F(Canvas, TheTopmostElementTakesTheFingerAndItsNearestHandlerGetsTheCall) {
    Node& back = element("Back", {200, 200}, {200, 200});
    back.add<UiButton>()->onPress = {call("Count", UiCall::Arg::Int)};
    back.get<UiButton>()->onPress[0].intValue = 1;
    Node& front = element("Front", {200, 200}, {100, 100}); // a later sibling: drawn over Back
    front.add<UiButton>()->onPress = {call("Count", UiCall::Arg::Int)};
    front.get<UiButton>()->onPress[0].intValue = 2;
    // An icon inside Front handles nothing itself: Front gets the call.
    element("Icon", {0, 0}, {40, 40}, &front).get<UiRect>()->anchorMin = {0.5f, 0.5f};
    front.findChild("Icon")->get<UiRect>()->anchorMax = {0.5f, 0.5f};
    // A glass pane on top that does not take pointer events is looked through.
    Node& glass = element("Glass", {200, 200}, {400, 400});
    glass.get<UiImage>()->takesPointer = false;

    rt.input().fingerDown(1, {200, 200}); // on the icon
    rt.input().fingerDown(2, {120, 120}); // on Back only
    rt.input().fingerDown(4, {900, 600}); // on nothing
    frame();
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"count 2", "count 1"}));
    EXPECT_EQ(rt.ui().holder(4), nullptr);

    // A canvas sorted above takes the finger first.
    Node& overlay = scene->createNode("Overlay");
    overlay.add<UiCanvas>()->sortOrder = 5;
    Node& cover = scene->createNode("Cover", &overlay);
    auto* r = cover.add<UiRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->size = {0, 0};
    cover.add<UiImage>();
    cover.add<UiButton>()->onPress = {call("Named", UiCall::Arg::String)};
    cover.get<UiButton>()->onPress[0].stringValue = "overlay";
    rt.input().fingerDown(5, {200, 200});
    frame();
    EXPECT_EQ(probe->heard.back(), "named overlay");
}

TEST_F(Canvas, TogglesOfAGroupAreExclusiveAndTellEveryChange) {
    Node& row = scene->createNode("Row", canvas);
    auto* group = row.add<UiToggleGroup>();
    std::vector<UiToggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        Node& n = element("T" + std::to_string(i), {100.0f + 100 * i, 100}, {80, 80}, &row);
        auto* t = n.add<UiToggle>();
        t->group = group;
        t->graphic = &scene->createNode("Mark", &n);
        t->onValueChanged = {call("Toggled", UiCall::Arg::Sender)};
        toggles.push_back(t);
    }
    auto marked = [&](int i) { return toggles[static_cast<std::size_t>(i)]->graphic->activeSelf(); };
    toggles[0]->setIsOn(true); // by code: still told
    rt.input().fingerDown(1, {300, 100});
    frame();
    rt.input().fingerUp(1, {300, 100});
    frame();
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"T0 on", "T0 off", "T2 on"}));
    EXPECT_TRUE(marked(2));
    EXPECT_FALSE(marked(0)) << "the mark goes with the value, also when the group turns a toggle off";

    // A tap on the chosen toggle of a group that needs one on leaves it on and tells nothing: a row shows
    // exactly the current choice.
    probe->heard.clear();
    for (int finger : {3, 4}) {
        rt.input().fingerDown(finger, {300, 100});
        frame();
        rt.input().fingerUp(finger, {300, 100});
        frame();
    }
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_TRUE(marked(2));
    EXPECT_TRUE(probe->heard.empty());
    // Code may show that nothing is chosen (a stored choice outside the row).
    toggles[2]->setIsOn(false);
    EXPECT_FALSE(toggles[2]->isOn());
    EXPECT_FALSE(marked(2));
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"T2 off"}));
    // In a group that allows all off, a tap on the one that is on turns it off.
    toggles[0]->setIsOn(true);
    group->allowAllOff = true;
    rt.input().fingerDown(5, {100, 100});
    frame();
    rt.input().fingerUp(5, {100, 100});
    frame();
    EXPECT_FALSE(toggles[0]->isOn());

    toggles[1]->interactable = false;
    rt.input().fingerDown(2, {200, 100});
    frame();
    rt.input().fingerUp(2, {200, 100});
    frame();
    EXPECT_FALSE(toggles[1]->isOn());
}

// Which fingers the controls hold, for the game's free touches: from the frame a finger goes down on a
// control that takes pointer calls through the frame it lifts, wherever it slides; never a finger that went
// down elsewhere, nor one on an image that handles nothing.
TEST_F(Canvas, AControlHoldsItsFingerThroughTheFrameItLifts) {
    Node& stick = element("Stick", {200, 200}, {200, 200});
    stick.add<Joystick>();
    element("Picture", {600, 200}, {100, 100}); // takes the finger, handles nothing

    rt.input().fingerDown(1, {200, 200}); // on the stick
    rt.input().fingerDown(2, {600, 200}); // on the picture
    rt.input().fingerDown(3, {900, 600}); // on the scene
    frame();
    EXPECT_TRUE(rt.ui().holds(1));
    EXPECT_FALSE(rt.ui().holds(2));
    EXPECT_FALSE(rt.ui().holds(3));

    rt.input().fingerMove(1, {700, 600}); // off the stick: still its finger
    rt.input().fingerMove(3, {210, 190}); // over the stick: still on the scene
    frame();
    EXPECT_TRUE(rt.ui().holds(1));
    EXPECT_FALSE(rt.ui().holds(3));

    rt.input().fingerUp(1, {700, 600});
    frame();
    EXPECT_TRUE(rt.ui().holds(1)) << "held in the frame it lifts";
    frame();
    EXPECT_FALSE(rt.ui().holds(1));

    // A control that is hidden lets go of its finger.
    rt.input().fingerDown(4, {200, 200});
    frame();
    ASSERT_TRUE(rt.ui().holds(4));
    stick.setActive(false);
    EXPECT_FALSE(rt.ui().holds(4));
}

TEST_F(Canvas, AnUnknownOperationIsReported) {
    Node& b = element("Odd", {100, 100}, {80, 80});
    b.add<UiButton>()->onPress = {call("No_Such_Operation")};
    rt.input().fingerDown(1, {100, 100});
    frame();
    EXPECT_TRUE(
        rt.log().contains(LogLevel::Error, "Canvas/Odd: 'Ui_Probe' has no operation 'No_Such_Operation'."));
}

TEST_F(Canvas, AJoystickFollowsItsFingerAndTheKeys) {
    Node& stick = element("Drive_Stick", {200, 200}, {200, 200});
    auto* j = stick.add<Joystick>();
    j->keys = Joystick::Keys::WASD;
    rt.input().fingerDown(1, {250, 200});
    frame();
    EXPECT_FLOAT_EQ(j->horizontal(), 0.5f);
    EXPECT_FLOAT_EQ(j->vertical(), 0);
    rt.input().fingerMove(1, {200, 500}); // far above: kept on the unit circle
    rt.input().pressKey(Key::S);          // a held finger wins over the keys
    frame();
    EXPECT_NEAR(j->horizontal(), 0, 1e-6);
    EXPECT_FLOAT_EQ(j->vertical(), 1);
    rt.input().fingerUp(1, {200, 500});
    frame();
    frame();
    EXPECT_FLOAT_EQ(j->vertical(), -1) << "S pulls the stick back once no finger holds it";
    rt.input().releaseKey(Key::S);
    frame();
    EXPECT_FLOAT_EQ(j->vertical(), 0);
}

// A value set directly (a script's joystick line, a test) holds until it is set again, whatever the keys do;
// a finger on the stick takes it over and gives it back to the keys when it lifts.
TEST_F(Canvas, AJoystickValueSetDirectlyHoldsWhateverTheKeysDo) {
    Node& stick = element("Drive_Stick", {200, 200}, {200, 200});
    auto* j = stick.add<Joystick>();
    j->keys = Joystick::Keys::WASD;
    rt.input().pressKey(Key::W);
    frame();
    ASSERT_FLOAT_EQ(j->vertical(), 1);

    rt.input().releaseKey(Key::W); // let go in the same frame as the value is set
    j->setValues(0, 0.5f);
    frame();
    EXPECT_FLOAT_EQ(j->vertical(), 0.5f);
    rt.input().pressKey(Key::S);
    frame();
    EXPECT_FLOAT_EQ(j->vertical(), 0.5f) << "a held key does not move a stick that was set";
    rt.input().releaseKey(Key::S);
    frame();
    EXPECT_FLOAT_EQ(j->vertical(), 0.5f);
    j->setValues(0.25f, 0);
    frame();
    EXPECT_FLOAT_EQ(j->horizontal(), 0.25f);
    EXPECT_FLOAT_EQ(j->vertical(), 0);

    rt.input().fingerDown(1, {200, 250});
    frame();
    EXPECT_FLOAT_EQ(j->horizontal(), 0);
    EXPECT_FLOAT_EQ(j->vertical(), 0.5f) << "the finger takes the stick";
    rt.input().fingerUp(1, {200, 250});
    rt.input().pressKey(Key::S);
    frame();
    frame();
    EXPECT_FLOAT_EQ(j->vertical(), -1) << "once the finger lifts the keys move it again";
}

} // namespace
