// The scripted input source: what a script line does, and in which frame.

#include "engine/input/ScriptedInput.h"

#include "engine/runtime/Runtime.h"
#include "engine/ui/Joystick.h"

#include <gtest/gtest.h>

namespace {

using namespace Brackenfold::Engine;

// Runs scripted input through a real runtime and checks both the frame in which each line takes
// effect and the log text for lines that are refused. ScriptRun parses the script, hands the
// resulting source to the runtime and makes a scene. Tests then add components to that scene and
// step frames by hand, so script time advances only through those calls. Input_Probe records what
// a component sees during a frame, while the last test calls the parser directly and needs no
// scene.
struct ScriptRun {
    ScriptRun(const std::string& script) : rt({}) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        auto events = ScriptedInput::parse(script, "script.jsonl", rt.log());
        EXPECT_TRUE(events.has_value());
        auto source = std::make_unique<ScriptedInput>(rt.clock(), std::move(*events));
        input = source.get();
        rt.setInput(std::move(source));
        scene = &rt.newScene("T");
    }
    Runtime rt;
    ScriptedInput* input = nullptr;
    Scene* scene = nullptr;
};

// Sees the input from inside the frame, as the game's components do.
class Input_Probe : public Component {
    OAKRUN_COMPONENT(Input_Probe, Component)
public:
    std::vector<std::string> seen;
    // Appends one string per frame, even an empty one, so the index in seen is the frame number.
    // Keys come before touches in a fixed order, which lets a test compare whole strings; a
    // touch's y is not recorded.
    void onFrame() override {
        InputSource& in = services().input();
        std::string s;
        if (in.keyWentDown(Key::W)) s += "w-down ";
        if (in.keyHeld(Key::W)) s += "w-held ";
        if (in.keyWentUp(Key::W)) s += "w-up ";
        for (const Touch& t : in.touches())
            s += "finger" + std::to_string(t.fingerId) + ":" + std::to_string(static_cast<int>(t.phase)) +
                 "@" + std::to_string(static_cast<int>(t.position.x)) + " ";
        seen.push_back(s);
    }
};

TEST(ScriptedInput, EventsApplyInTheFirstFrameThatReachesTheirTime) {
    ScriptRun run(R"(# drive forward for a moment
{"t": 0, "key": "w", "down": true}
{"t": 0.05, "key": "w", "down": false}
{"t": 0.05, "finger": 1, "phase": "down", "x": 100, "y": 50}
{"t": 0.07, "finger": 1, "phase": "move", "x": 120, "y": 50}
{"t": 0.09, "finger": 1, "phase": "up", "x": 130, "y": 50}
)");
    auto* probe = run.scene->createNode("Probe").add<Input_Probe>();
    // The seventh frame shows that the finger lifted in frame 6 is gone afterwards. The digit
    // after the colon is the phase's enum value.
    for (int i = 0; i < 7; ++i)
        run.rt.frame(1.0f / 60);
    // Frames end at 1/60, 2/60, ...: 0.05 is reached in frame 3, 0.07 in frame 5, 0.09 in frame 6.
    const std::vector<std::string> expected = {
        "w-down w-held ", "w-held ", "w-up finger1:0@100 ", "finger1:2@100 ", "finger1:1@120 ",
        "finger1:3@130 ", "",
    };
    EXPECT_EQ(probe->seen, expected);
    EXPECT_TRUE(run.input->finished());
}

TEST(ScriptedInput, MovesAJoystickByItsObjectName) {
    ScriptRun run(R"({"t": 0.02, "joystick": "Drive_Stick", "h": -0.5, "v": 3})");
    auto* stick = run.scene->createNode("Drive_Stick").add<Joystick>();
    // This frame ends at about 0.0167 s, before the line's 0.02; the next ends at about 0.033 and
    // applies it.
    run.rt.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(stick->vertical(), 0);
    run.rt.frame(1.0f / 60);
    EXPECT_FLOAT_EQ(stick->horizontal(), -0.5f);
    EXPECT_FLOAT_EQ(stick->vertical(), 1) << "values are clamped to -1..1";
}

TEST(ScriptedInput, BrokenLinesAreNamedAndRefuseTheScript) {
    Runtime rt({});
    rt.log().setCapture(true);
    rt.log().setPrinting(false);
    // The number 1e39 is valid JSON but beyond the range of a float. The case that starts with a
    // newline shows that blank lines count towards the reported line number.
    const char* cases[][2] = {
        {R"({"t": 1, "key": "w"})", "line 1: 'down' must be true or false."},
        {R"({"t": -1, "key": "w", "down": true})", "line 1: 't' must be a time >= 0."},
        {R"({"t": 1, "key": "F13", "down": true})", "line 1: 'key' must be"},
        {"\n{\"t\": 1, \"joystick\": \"S\", \"h\": 1}", "line 2: 'h' and 'v' must be numbers."},
        {R"({"t": 1, "joystick": "S", "h": 1e39, "v": 0})", "line 1: 'h' and 'v' must be numbers."},
        {R"({"t": 1, "finger": 1, "phase": "down", "x": 1e39, "y": 1e39})",
         "line 1: 'x' and 'y' must be numbers from -100000 to 100000 (pixels)."},
        {R"({"t": 1, "finger": 1, "phase": "move", "x": 20, "y": -200000})",
         "line 1: 'x' and 'y' must be numbers from -100000 to 100000 (pixels)."},
        {R"({"t": 1, "finger": 1, "phase": "tap", "x": 0, "y": 0})",
         "line 1: 'phase' must be down, move or up."},
        {R"({"t": 1})", "line 1: a line needs 'key', 'joystick' or 'finger'."},
        {R"({"t": 1, "key": )", "line 1: not valid JSON."},
    };
    for (const auto& c : cases) {
        // Without clearing, messages from earlier cases would break the count of exactly one.
        rt.log().clearLines();
        EXPECT_FALSE(ScriptedInput::parse(c[0], "script.jsonl", rt.log()).has_value()) << c[0];
        ASSERT_EQ(rt.log().lines().size(), 1u) << c[0];
        EXPECT_NE(rt.log().lines()[0].text.find(std::string("script.jsonl, ") + c[1]), std::string::npos)
            << rt.log().lines()[0].text;
    }
}

} // namespace
