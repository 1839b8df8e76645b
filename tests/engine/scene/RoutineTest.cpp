// Routines: where in the frame each wait resumes, scaled and unscaled time, and every way a routine ends.

#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace Brackenfold::Engine {
namespace {

using Journal = std::vector<std::string>;
// Shared by every ticker and not tied to a scene or a test, so entries stay until somebody removes
// them. build() clears it for a new scene and take() empties it between expectations.
Journal journal;

class Ticker_CS : public Component {
    OAKRUN_COMPONENT(Ticker_CS, Component)
public:
    int ticks = 0;
    std::function<void(Ticker_CS&)> atFrame; // one-shot action in the next onFrame

    void onStep() override { journal.push_back("step"); }
    void onFrame() override {
        journal.push_back("frame");
        // The exchange empties atFrame before the call, so the action runs once and may set a new
        // one for the following frame. The local `f` keeps the callable alive while it runs.
        if (auto f = std::exchange(atFrame, nullptr)) f(*this);
    }
    void onLateFrame() override { journal.push_back("late"); }

    // Notes `tag` and counts a tick each time it resumes, for ever.
    Routine tick(Wait wait, std::string tag) {
        // The start entry differs from the plain tag, so counting "main" later counts resumes
        // only.
        journal.push_back(tag + ":start");
        for (;;) {
            // `wait` and `tag` are parameters by value and live in the coroutine frame, so they
            // stay valid on every resume after the caller's arguments are gone.
            co_await wait;
            ++ticks;
            journal.push_back(tag);
        }
    }
    Routine finishAtOnce() {
        journal.push_back("whole body");
        co_return;
    }
    // Resumes once, runs `act`, then goes on touching its own members and waiting.
    Routine actThenCarryOn(std::function<void(Ticker_CS&)> act) {
        // This first wait makes `act` run inside a resume, so what it stops or destroys is the
        // routine being executed at that moment, not one still being started.
        co_await Wait::nextFrame();
        act(*this);
        ++ticks;
        journal.push_back("acted");
        co_await Wait::nextFrame();
        journal.push_back("second resume");
    }
};

class Routines : public ::testing::Test {
public:
    Routines() {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        build("Routines");
    }
    // A fresh scene with "Top/Leaf" and a ticker on the leaf.
    void build(const std::string& name) {
        // The four pointers are replaced together. A case may have destroyed the old leaf or
        // ticker, so a pointer kept from before build() must not be used after it.
        scene = &rt.newScene(name);
        top = &scene->createNode("Top");
        leaf = &scene->createNode("Leaf", top);
        ticker = leaf->add<Ticker_CS>();
        journal.clear();
    }
    // Returns the entries and leaves the journal empty, so each expectation covers only what
    // happened since the previous take().
    static Journal take() { return std::exchange(journal, {}); }
    // Frames until the ticker's routine has ticked, at most `limit`; the number of frames it took, else -1.
    int framesUntilTick(float dt, int limit) {
        // Counts from 1, so a tick in the very first frame gives 1. The caller must reset `ticks`
        // first, or an old tick ends the loop after one frame.
        for (int i = 1; i <= limit; ++i) {
            rt.frame(dt);
            if (ticker->ticks > 0) return i;
        }
        return -1;
    }

    Runtime rt{{}};
    Scene* scene = nullptr;
    Node* top = nullptr;
    Node* leaf = nullptr;
    Ticker_CS* ticker = nullptr;
};

// One physics step's worth of time: a frame of kStep gives one "step" entry, a frame of 2 * kStep
// gives two.
constexpr float kStep = 1.0f / 60.0f;

TEST_F(Routines, RunAtOnceUpToTheirFirstWait) {
    EXPECT_TRUE(ticker->startRoutine("Tick", ticker->tick(Wait::nextFrame(), "tick")));
    EXPECT_EQ(take(), (Journal{"tick:start"}));
    EXPECT_TRUE(ticker->isRoutineRunning("Tick"));

    // False here means that nothing is left waiting. A refused start returns false too; the
    // journal tells them apart, since here the body did run.
    EXPECT_FALSE(ticker->startRoutine("Done", ticker->finishAtOnce())) << "a routine that ends at once";
    EXPECT_EQ(take(), (Journal{"whole body"}));
    EXPECT_FALSE(ticker->isRoutineRunning("Done"));
}

TEST_F(Routines, NextFrameResumesInTheNextFrameBetweenFrameAndLate) {
    // Started from onFrame, the routine is already waiting when this frame reaches its resume
    // point between frame and late. Resuming there would put "resumed" before "late" in the first
    // journal.
    ticker->atFrame = [](Ticker_CS& t) { t.startRoutine(t.tick(Wait::nextFrame(), "resumed")); };
    rt.frame(kStep);
    EXPECT_EQ(take(), (Journal{"step", "frame", "resumed:start", "late"}))
        << "not in the frame that started it";
    rt.frame(kStep);
    EXPECT_EQ(take(), (Journal{"step", "frame", "resumed", "late"}));
    rt.frame(kStep);
    EXPECT_EQ(take(), (Journal{"step", "frame", "resumed", "late"}));
}

TEST_F(Routines, NextStepResumesAfterEachPhysicsStep) {
    ticker->startRoutine(ticker->tick(Wait::nextStep(), "after-step"));
    take();
    // Two steps fall into one frame, which shows that the routine resumes after each of them and
    // not once for the whole batch.
    rt.frame(2 * kStep);
    EXPECT_EQ(take(), (Journal{"step", "after-step", "step", "after-step", "frame", "late"}));

    rt.clock().setTimeScale(0);
    rt.frame(kStep);
    EXPECT_EQ(take(), (Journal{"frame", "late"})) << "no step, no resume";
}

// Frames of a quarter second, so that times add up exactly.
TEST_F(Routines, SecondsCountScaledTimeAndRealSecondsUnscaledTime) {
    struct Case {
        const char* what;
        Wait wait;
        float timeScale;
        // At time scale 0.5 a frame counts 0.125 s, so 0.5 s of scaled time takes 4 frames, while
        // real seconds still take 2. The -1 is what framesUntilTick returns when it gives up.
        int frames; // frames of 0.25 s until it resumes; -1 for never (within 40)
    };
    const Case cases[] = {
        {"seconds", Wait::seconds(0.5f), 1, 2},
        {"seconds at half speed", Wait::seconds(0.5f), 0.5f, 4},
        {"seconds with time stopped", Wait::seconds(0.5f), 0, -1},
        {"zero seconds wait for the next frame", Wait::seconds(0), 1, 1},
        {"real seconds at half speed", Wait::realSeconds(0.5f), 0.5f, 2},
        {"real seconds with time stopped", Wait::realSeconds(0.5f), 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With time stopped, a case ends with its routine still waiting. Left alone, it could tick
        // during a later case and be counted there.
        ticker->stopAllRoutines();
        ticker->ticks = 0;
        rt.clock().setTimeScale(c.timeScale);
        ticker->startRoutine(ticker->tick(c.wait, "t"));
        EXPECT_EQ(framesUntilTick(0.25f, 40), c.frames);
    }
}

TEST_F(Routines, EndWhenStoppedDestroyedOrSwitchedOff) {
    struct Case {
        const char* what;
        std::function<void(Routines&)> end;
        int mainRuns, otherRuns; // resumes of the routines "Main" and "Other" in the two frames after
    };
    const Case cases[] = {
        {"stopRoutine by name", [](Routines& f) { f.ticker->stopRoutine("Main"); }, 0, 2},
        {"stopAllRoutines", [](Routines& f) { f.ticker->stopAllRoutines(); }, 0, 0},
        {"component destroyed now", [](Routines& f) { f.scene->destroyNow(*f.ticker); }, 0, 0},
        {"component destroyed at the end of the frame",
         [](Routines& f) {
             // This destruction is deferred, so the case runs the frame that completes it. The
             // entries of that frame are dropped by the take() after `end`.
             f.scene->destroy(*f.ticker);
             f.rt.frame(kStep);
         },
         0, 0},
        {"object destroyed now", [](Routines& f) { f.scene->destroyNow(*f.leaf); }, 0, 0},
        {"object switched off", [](Routines& f) { f.leaf->setActive(false); }, 0, 0},
        {"parent switched off and on again",
         [](Routines& f) {
             // Switching the parent back on does not revive the routines: switching it off ended
             // them, it did not pause them. Disabling only the component, further down, leaves
             // both running.
             f.top->setActive(false);
             f.top->setActive(true);
         },
         0, 0},
        {"component disabled", [](Routines& f) { f.ticker->setEnabled(false); }, 2, 2},
        {"stopRoutine of a name not running", [](Routines& f) { f.ticker->stopRoutine("Elsewhere"); }, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.what);
        ticker->startRoutine("Main", ticker->tick(Wait::nextFrame(), "main"));
        ticker->startRoutine("Other", ticker->tick(Wait::nextFrame(), "other"));
        // Lets both routines resume once before `end`, so each case acts on routines that are
        // already going round their loop.
        rt.frame(kStep);
        c.end(*this);
        take();
        rt.frame(kStep);
        rt.frame(kStep);
        const Journal after = take();
        EXPECT_EQ(std::count(after.begin(), after.end(), "main"), c.mainRuns);
        EXPECT_EQ(std::count(after.begin(), after.end(), "other"), c.otherRuns);
        // A routine here resumes in both frames or in neither, so a positive count means one still
        // held by the scene. Stopping "Main" alone gives 0 + 1 = 1, which shows that an ended
        // routine is also removed.
        EXPECT_EQ(scene->routines().count(), static_cast<std::size_t>((c.mainRuns > 0) + (c.otherRuns > 0)));
    }
}

// The routine pulls the ground from under itself and goes on running to its next wait. The sanitizer build
// is what catches a frame or a component freed too early here.
TEST_F(Routines, RoutineThatEndsItsOwnLifeRunsOnToItsWaitSafely) {
    struct Case {
        const char* what;
        std::function<void(Ticker_CS&)> act;
    };
    const Case cases[] = {
        {"destroys its component now", [](Ticker_CS& t) { t.scene().destroyNow(t); }},
        {"destroys its object now", [](Ticker_CS& t) { t.scene().destroyNow(t.node()); }},
        {"destroys the tree above it now", [](Ticker_CS& t) { t.scene().destroyNow(*t.node().parent()); }},
        {"destroys its component at the end of the frame", [](Ticker_CS& t) { t.scene().destroy(t); }},
        {"switches its object off", [](Ticker_CS& t) { t.node().setActive(false); }},
        {"stops all routines of its component", [](Ticker_CS& t) { t.stopAllRoutines(); }},
        {"starts a routine and then stops itself",
         [](Ticker_CS& t) {
             // "Next" is started while "Self" is being resumed, so the set of routines grows and
             // then loses the running one within a single resume.
             t.startRoutine("Next", t.tick(Wait::nextFrame(), "next"));
             t.stopRoutine("Self");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        build(c.what);
        ticker->startRoutine("Self", ticker->actThenCarryOn(c.act));
        // The first frame runs `act`; the other three give a routine that wrongly survived time to
        // reach its second resume.
        for (int i = 0; i < 4; ++i)
            rt.frame(kStep);
        const Journal calls = take();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "acted"), 1) << "it runs on to its wait";
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "second resume"), 0) << "and is over there";
    }
}

TEST_F(Routines, StartOnAnInactiveObjectIsRefusedWithAWarning) {
    top->setActive(false);
    // tick() is called to build the argument, yet nothing is journalled: the body begins only when
    // startRoutine accepts the routine. Only the parent is switched off, so the state of the
    // ancestors counts as well.
    EXPECT_FALSE(ticker->startRoutine("Tick", ticker->tick(Wait::nextFrame(), "tick")));
    EXPECT_EQ(take(), Journal{}) << "its body does not run";
    EXPECT_TRUE(rt.log().contains(LogLevel::Warning,
                                  "Routine 'Tick' was not started: the object 'Top/Leaf' is inactive."));
    EXPECT_EQ(scene->routines().count(), 0u);
}

} // namespace
} // namespace Brackenfold::Engine
