// The player's steer strategy: the A and D keys through the engine's input.

#include "engine/input/InputSource.h"
#include "engine/runtime/Runtime.h"
#include "game/input/Steer_Wheel_Input_01_Mouse_CS.h"

#include <gtest/gtest.h>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;

// Stands in for the steered-wheel controller.
class Steer_Probe_CS : public Steer_Wheel_Input_Target {
    OAKRUN_COMPONENT(Steer_Probe_CS, Steer_Wheel_Input_Target)
public:
    // The starting value of 0.5 matches none of the expected results, so a strategy that never
    // writes to its target cannot pass by accident.
    float Horizontal_Input = 0.5f;
    void Set_Horizontal_Input(float value) override { Horizontal_Input = value; }
};

TEST(Steer_Input, AAndDKeysGiveTheSteeringDemandAndAWins) {
    Engine::Runtime rt({});
    rt.log().setPrinting(false);
    Engine::Node& pivot = rt.newScene("Battle").createNode("Steered_Wheel");
    auto* steer = pivot.add<Steer_Probe_CS>();
    auto* strategy = pivot.add<Steer_Wheel_Input_01_Mouse_CS>();
    // Prepare hands the strategy the target it writes to, so it has to come before the first
    // Get_Input.
    strategy->Prepare(steer);

    struct Case {
        bool a, d;
        float value;
    };
    // A alone gives -1, D alone gives 1 and neither gives 0; with both held the result is -1 and
    // not their sum, 0.
    const Case cases[] = {{false, false, 0}, {true, false, -1}, {false, true, 1}, {true, true, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "A " << c.a << " D " << c.d);
        Engine::InputSource& input = rt.input();
        c.a ? input.pressKey(Engine::Key::A) : input.releaseKey(Engine::Key::A);
        c.d ? input.pressKey(Engine::Key::D) : input.releaseKey(Engine::Key::D);
        rt.frame(1.0f / 60);
        // Reset in every case, after the frame and right before the call, so the value checked
        // below can only come from this Get_Input.
        steer->Horizontal_Input = 0.5f;
        strategy->Get_Input();
        EXPECT_FLOAT_EQ(steer->Horizontal_Input, c.value);
    }
}

} // namespace
