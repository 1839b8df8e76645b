// The game controller: physics constants, the layer table, pause and the escape key.

#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/Layer_Settings_CS.h"

#include <gtest/gtest.h>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;

// Writes down every value the pause event hands it, in order. It is on the event only while
// enabled: the component itself is the key for both Add and Remove, so setEnabled(false) is enough
// to stop it hearing.
class Pause_Listener_CS : public Engine::Component {
    OAKRUN_COMPONENT(Pause_Listener_CS, Engine::Component)
public:
    std::vector<bool> heard;
    void onEnabled() override {
        Game_Controller_CS::Pause_Event.Add(*this, [this](bool paused) { heard.push_back(paused); });
    }
    void onDisabled() override { Game_Controller_CS::Pause_Event.Remove(*this); }
};

// Counts physics steps, so a test can tell frames that ran steps from frames that did not.
class Step_Counter_CS : public Engine::Component {
    OAKRUN_COMPONENT(Step_Counter_CS, Engine::Component)
public:
    int steps = 0;
    void onStep() override { ++steps; }
};

class Game_Controller : public ::testing::Test {
protected:
    Game_Controller() : rt({}) {
        rt.log().setPrinting(false);
        Engine::Scene& scene = rt.newScene("Battle");
        // The controller exists before any frame has run, so a test can still change its fields
        // and have the first frame work with them.
        controller = scene.createNode("Game_Controller").add<Game_Controller_CS>();
    }
    Engine::Runtime rt;
    Game_Controller_CS* controller = nullptr;
};

TEST_F(Game_Controller, SetsThePhysicsConstantsBeforeTheFirstFrame) {
    controller->fixedTimeStep = 0.02f;
    controller->gravity = -20;
    controller->sleepThreshold = 0.5f;
    rt.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(rt.clock().fixedDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(rt.physics().sleepThreshold(), 0.5f);
    // The controller's gravity is one signed number that becomes the vertical part of the vector:
    // -20 gives (0, -20, 0).
    const Engine::Vec3 g = rt.physics().gravity();
    EXPECT_FLOAT_EQ(g.x, 0);
    EXPECT_FLOAT_EQ(g.y, -20);
    EXPECT_FLOAT_EQ(g.z, 0);
}

TEST_F(Game_Controller, ProgramsTheLayerTable) {
    rt.frame(1.0f / 60);
    const Engine::LayerTable& table = rt.physics().layers();
    // Turns inclusive layer ranges into a bit mask: {11, 12} sets bits 11 and 12, which is 0x1800.
    // The shifted 1 is unsigned because layer 31 needs the top bit.
    auto layers = [](std::initializer_list<std::pair<int, int>> ranges) {
        std::uint32_t bits = 0;
        for (auto [lo, hi] : ranges)
            for (int i = lo; i <= hi; ++i)
                bits |= 1u << i;
        return bits;
    };
    // Every layer except 10, 13 and 14.
    const std::uint32_t ordinary = layers({{0, 9}, {11, 12}, {15, 31}});
    struct Row {
        int layer;
        std::uint32_t collidesWith;
    };
    // Collisions go both ways, so rows must agree with each other: 12 lists 13 and 13 lists 12.
    // Layers 9 and 12 leave out themselves, 20 to 22 leave out one another, and 23 meets all 32
    // layers.
    const Row rows[] = {
        {0, ordinary},
        {8, ordinary},
        {15, ordinary},
        {19, ordinary},
        {9, layers({{0, 8}, {15, 31}})},
        {10, layers({{23, 31}})},
        {11, layers({{0, 8}, {11, 12}, {15, 31}})},
        {12, layers({{0, 8}, {11, 11}, {13, 13}, {15, 31}})},
        {13, layers({{12, 12}, {23, 31}})},
        {14, layers({{14, 14}, {23, 31}})},
        {20, layers({{0, 9}, {11, 12}, {15, 19}, {23, 31}})},
        {21, layers({{0, 9}, {11, 12}, {15, 19}, {23, 31}})},
        {22, layers({{0, 9}, {11, 12}, {15, 19}, {23, 31}})},
        {23, layers({{0, 31}})},
    };
    for (const Row& r : rows)
        EXPECT_EQ(table.row(r.layer), r.collidesWith) << "layer " << r.layer;
}

TEST_F(Game_Controller, MasksNameTheirLayers) {
    auto without = [](std::initializer_list<int> out) {
        std::uint32_t bits = 0xffffffffu;
        for (int i : out)
            bits &= ~(1u << i);
        return bits;
    };
    // These two masks are given by what they leave out and differ in one layer: the first drops
    // 12, the second 11. The camera mask is the reverse, naming just the two layers it contains.
    EXPECT_EQ(Layer_Settings_CS::Bits(Layer_Settings_CS::Layer_Mask), without({2, 10, 12, 14}));
    EXPECT_EQ(Layer_Settings_CS::Bits(Layer_Settings_CS::Anti_Slipping_Layer_Mask), without({2, 10, 11, 14}));
    EXPECT_EQ(Layer_Settings_CS::Bits(Layer_Settings_CS::Camera_Layer_Mask), (1u << 20) | (1u << 21));
}

TEST_F(Game_Controller, PauseStopsStepsAndTellsEachSubscriberOnce) {
    auto* counter = rt.scene()->createNode("Counter").add<Step_Counter_CS>();
    auto* first = rt.scene()->createNode("First").add<Pause_Listener_CS>();
    auto* second = rt.scene()->createNode("Second").add<Pause_Listener_CS>();
    rt.frame(1.0f / 60);
    // Taken after a frame, since that frame may already have run steps.
    const int before = counter->steps;

    controller->Pause(true);
    EXPECT_TRUE(Game_Controller_CS::Is_Paused);
    // Pause was called once, so one entry per listener after ten frames shows that the event
    // follows the call and is not repeated each frame.
    for (int i = 0; i < 10; ++i)
        rt.frame(1.0f / 60);
    EXPECT_EQ(counter->steps, before);
    EXPECT_EQ(first->heard, std::vector<bool>{true});
    EXPECT_EQ(second->heard, std::vector<bool>{true});

    second->setEnabled(false); // leaves the event
    controller->Pause(false);
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 1.0f);
    EXPECT_FALSE(Game_Controller_CS::Is_Paused);
    EXPECT_EQ(first->heard, (std::vector<bool>{true, false}));
    EXPECT_EQ(second->heard, std::vector<bool>{true});
    rt.frame(1.0f / 60);
    // Exactly one more step: the ten paused frames are not caught up afterwards.
    EXPECT_EQ(counter->steps, before + 1);
}

// The paused flag is static and outlives the scene, so a new controller has to clear it. The time
// scale belongs to the runtime's clock and stays at the 0 that Pause(true) left.
TEST_F(Game_Controller, ANewControllerStartsUnpausedButLeavesTheTimeScale) {
    controller->Pause(true);
    rt.newScene("Next").createNode("Game_Controller").add<Game_Controller_CS>();
    EXPECT_FALSE(Game_Controller_CS::Is_Paused);
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 0.0f);
    rt.clock().setTimeScale(1);
}

TEST_F(Game_Controller, EscapeQuitsInTheFrameItGoesDown) {
    rt.frame(1.0f / 60);
    EXPECT_FALSE(rt.quitRequested());
    // The frame before this one shows that no quit is requested without the key; the very next
    // frame must see the press.
    rt.input().pressKey(Engine::Key::Escape);
    rt.frame(1.0f / 60);
    EXPECT_TRUE(rt.quitRequested());
}

} // namespace
