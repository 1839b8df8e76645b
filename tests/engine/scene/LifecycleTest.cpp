// Component lifecycle and the frame: the order of the engine calls over a component's life, within one
// frame, and when objects are switched off and on.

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
// Shared by all probes in this file, whichever scene or runtime they belong to, so entries left by
// one test would show up in the next unless they are cleared.
Journal journal; // every probe writes "<object>.<call>" here

// Turns each engine call into one line of text, so a test can check the order of calls across
// several objects by comparing a single vector.
class Probe_CS : public Component {
    OAKRUN_COMPONENT(Probe_CS, Component)
public:
    // One-shot actions a test hangs on this component's next call of that kind.
    std::function<void(Probe_CS&)> atStep, atFrame, atLate;

    void onCreate() override { note("create"); }
    void onEnabled() override { note("enable"); }
    void onBegin() override { note("begin"); }
    void onStep() override { act("step", atStep); }
    void onFrame() override { act("frame", atFrame); }
    void onLateFrame() override { act("late", atLate); }
    void onDisabled() override { note("disable"); }
    void onDestroyed() override { note("destroyed"); }

    // The parameters are taken by value because a coroutine keeps its own copies across
    // suspensions, where a reference to a caller's temporary would dangle. The wait comes before
    // the note, so starting the routine writes nothing and times = 2 gives one entry after each of
    // two waits.
    Routine noteAfterEach(Wait wait, std::string tag, int times) {
        for (int i = 0; i < times; ++i) {
            co_await wait;
            note(tag);
        }
    }

private:
    // Entries carry the object's name only, so two probes on objects of the same name cannot be
    // told apart in the journal.
    void note(const std::string& what) { journal.push_back(node().name() + "." + what); }
    void act(const std::string& what, std::function<void(Probe_CS&)>& action) {
        // Noting first puts this call ahead of anything the action causes, as in "A.step",
        // "New.create".
        note(what);
        // The slot is emptied before the action runs, so the action fires once even if the same
        // call comes again. The local f keeps the callable alive while it runs, and the action may
        // hang a new one on the slot.
        if (auto f = std::exchange(action, nullptr)) f(*this);
    }
};

class SceneFixture : public ::testing::Test {
protected:
    // The runtime and the scene are already built when this body runs, so clearing last drops
    // whatever an earlier test or the set-up left behind.
    SceneFixture() {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        journal.clear();
    }
    // The calls since the last look, then starts afresh.
    static Journal take() { return std::exchange(journal, {}); }
    // Returns the component rather than the object; tests reach the object through node().
    Probe_CS* probe(const std::string& name, Node* parent = nullptr) {
        return scene.createNode(name, parent).add<Probe_CS>();
    }

    // Must stay declared before scene, whose initialiser calls newScene on it; members are
    // initialised in declaration order.
    Runtime rt{{}};
    Scene& scene = rt.newScene("Lifecycle");
};

// At time scale 1 a frame of this length runs exactly one step, and a frame of 2 * kStep runs two.
constexpr float kStep = 1.0f / 60.0f;

// ---- life of one component --------------------------------------------------------------------------

using Lifecycle = SceneFixture;

TEST_F(Lifecycle, CallsRunInOrderOverAComponentsLife) {
    // Create and enable are called inside add itself, so they are in the journal before any frame
    // has run.
    Probe_CS* a = probe("A");
    EXPECT_EQ(take(), (Journal{"A.create", "A.enable"}));

    rt.frame(kStep);
    EXPECT_EQ(take(), (Journal{"A.begin", "A.step", "A.frame", "A.late"}));
    rt.frame(kStep);
    EXPECT_EQ(take(), (Journal{"A.step", "A.frame", "A.late"}));

    // Destruction is deferred: the component still gets its step, frame and late calls in the
    // coming frame, and only then disable and destroyed. After that frame the pointer a must not
    // be used.
    scene.destroy(a->node());
    rt.frame(kStep);
    EXPECT_EQ(take(), (Journal{"A.step", "A.frame", "A.late", "A.disable", "A.destroyed"}));
    rt.frame(kStep);
    EXPECT_EQ(take(), Journal{});
}

// A component that is not live when created gets its begin call at the first pass after it becomes live,
// and only once however often it is switched off and on afterwards.
TEST_F(Lifecycle, BeginWaitsUntilLiveAndRunsOnce) {
    // One way of not being live at first. The functions make the object, switch the component off
    // where the object does not already do so, and bring it to life.
    struct Case {
        const char* what;
        std::function<Node&(Scene&)> place;     // makes the object "A" the component goes on
        std::function<void(Probe_CS&)> hold;    // switches it off right after it is added
        std::function<void(Probe_CS&)> release; // makes it live
        Journal atAdd, atRelease;
    };
    // A component starts out enabled, so on an active object add calls enable before hold can
    // disable it. On an object that is inactive, by itself or through its parent, only create
    // runs.
    const Case cases[] = {
        {"disabled component",
         [](Scene& s) -> Node& { return s.createNode("A"); },
         [](Probe_CS& p) { p.setEnabled(false); },
         [](Probe_CS& p) { p.setEnabled(true); },
         {"A.create", "A.enable", "A.disable"},
         {"A.enable"}},
        {"inactive object",
         [](Scene& s) -> Node& {
             Node& a = s.createNode("A");
             a.setActive(false);
             return a;
         },
         {},
         [](Probe_CS& p) { p.node().setActive(true); },
         {"A.create"},
         {"A.enable"}},
        {"inactive parent",
         [](Scene& s) -> Node& {
             Node& top = s.createNode("Top");
             top.setActive(false);
             return s.createNode("A", &top);
         },
         {},
         [](Probe_CS& p) { p.node().parent()->setActive(true); },
         {"A.create"},
         {"A.enable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case names its object "A", so each needs a scene of its own; the expected lists
        // hold the calls of one "A" only.
        Scene& s = rt.newScene(c.what);
        // Drops anything journalled while the scenes changed over, so that atAdd is compared with
        // this case's calls alone.
        take();
        Probe_CS* p = c.place(s).add<Probe_CS>();
        // Two of the cases leave hold empty, and calling an empty std::function throws.
        if (c.hold) c.hold(*p);
        EXPECT_EQ(take(), c.atAdd);

        // Two frames, to show that begin is held back for as long as the component is not live and
        // not just for one frame.
        rt.frame(kStep);
        rt.frame(kStep);
        EXPECT_EQ(take(), Journal{}) << "nothing runs while it is not live";

        c.release(*p);
        EXPECT_EQ(take(), c.atRelease) << "begin waits for a pass";
        rt.frame(kStep);
        EXPECT_EQ(take(), (Journal{"A.begin", "A.step", "A.frame", "A.late"}));

        // Disable and enable are called at once, between frames. The next frame then goes straight
        // to step, because begin has already run.
        p->setEnabled(false);
        p->setEnabled(true);
        rt.frame(kStep);
        EXPECT_EQ(take(), (Journal{"A.disable", "A.enable", "A.step", "A.frame", "A.late"}));
    }
}

// Creation order, not tree order: C was made last as an object but got its component first.
TEST_F(Lifecycle, ComponentsRunInCreationOrderWithinAPhase) {
    // Tree order is A, B, C, while the components are added in the order C, A, B, so the two
    // orders give different journals.
    Node& a = scene.createNode("A");
    Node& b = scene.createNode("B", &a);
    Node& c = scene.createNode("C");
    c.add<Probe_CS>();
    a.add<Probe_CS>();
    b.add<Probe_CS>();
    take();

    // Each phase goes through all components before the next one starts, so A and B have had begin
    // before C gets its first step.
    rt.frame(kStep);
    EXPECT_EQ(take(), (Journal{"C.begin", "A.begin", "B.begin", "C.step", "A.step", "B.step", "C.frame",
                               "A.frame", "B.frame", "C.late", "A.late", "B.late"}));
}

TEST_F(Lifecycle, ComponentAddedDuringAPassStartsInTheNextPass) {
    struct Phase {
        const char* what;
        float dt;
        // Pointer to the member that holds the action, so one loop can hang the same action on any
        // of the three calls.
        std::function<void(Probe_CS&)> Probe_CS::*slot;
        Journal frame1, frame2;
    };
    // Second frame when New was made in onFrame or onLateFrame. Its begin opens the frame, ahead
    // of A.step, and from there it runs after A in every phase.
    const Journal steady{"New.begin", "A.step", "New.step", "A.frame", "New.frame", "A.late", "New.late"};
    // In the first row New is made in the first of two step passes, gets begin before the second
    // and steps in it. When made in onFrame it has no late call in that frame, although the late
    // pass is still to come, because its begin waits for the next frame.
    const Phase phases[] = {
        {"during onStep, two steps a frame",
         2 * kStep,
         &Probe_CS::atStep,
         {"A.begin", "A.step", "New.create", "New.enable", "New.begin", "A.step", "New.step", "A.frame",
          "New.frame", "A.late", "New.late"},
         {"A.step", "New.step", "A.step", "New.step", "A.frame", "New.frame", "A.late", "New.late"}},
        {"during onFrame",
         kStep,
         &Probe_CS::atFrame,
         {"A.begin", "A.step", "A.frame", "New.create", "New.enable", "A.late"},
         steady},
        {"during onLateFrame",
         kStep,
         &Probe_CS::atLate,
         {"A.begin", "A.step", "A.frame", "A.late", "New.create", "New.enable"},
         steady},
    };
    for (const Phase& phase : phases) {
        SCOPED_TRACE(phase.what);
        Scene& s = rt.newScene(phase.what);
        Probe_CS* a = s.createNode("A").add<Probe_CS>();
        // The action is one-shot, so the second step of a two-step frame does not create another
        // New.
        a->*phase.slot = [&s](Probe_CS&) { s.createNode("New").add<Probe_CS>(); };
        take();
        rt.frame(phase.dt);
        EXPECT_EQ(take(), phase.frame1);
        rt.frame(phase.dt);
        EXPECT_EQ(take(), phase.frame2);
    }
}

// ---- the frame ------------------------------------------------------------------------------------------

using Frame = SceneFixture;

TEST_F(Frame, RunsStepsThenFrameThenRoutinesThenLateThenDestructions) {
    Probe_CS* a = probe("A");
    probe("B");
    // Four waits for a step last exactly two frames of two steps, and the two frame waits below
    // last just as long, so both routines are still running in the frame that destroys their
    // object.
    a->startRoutine(a->noteAfterEach(Wait::nextStep(), "after-step", 4));
    a->startRoutine(a->noteAfterEach(Wait::nextFrame(), "after-frame", 2));
    take();

    // Routines waiting for a step resume after every component's onStep and before the next step;
    // those waiting for a frame resume between the onFrame and onLateFrame passes.
    rt.frame(2 * kStep);
    EXPECT_EQ(take(), (Journal{"A.begin", "B.begin", "A.step", "B.step", "A.after-step", "A.step", "B.step",
                               "A.after-step", "A.frame", "B.frame", "A.after-frame", "A.late", "B.late"}));

    // A pending destruction stops neither the calls nor the routines of the object within this
    // frame.
    scene.destroy(a->node());
    rt.frame(2 * kStep);
    EXPECT_EQ(take(),
              (Journal{"A.step", "B.step", "A.after-step", "A.step", "B.step", "A.after-step", "A.frame",
                       "B.frame", "A.after-frame", "A.late", "B.late", "A.disable", "A.destroyed"}));
}

TEST_F(Frame, PhysicsStepsFollowTheAccumulatedScaledTime) {
    struct Case {
        const char* what;
        float timeScale;
        std::vector<float> frames;
        std::vector<int> steps; // expected onStep calls in each frame
    };
    // With half steps, the first frame adds up to 1/120 s and runs nothing, the second reaches
    // 1/60 s and runs one step, and the third starts again from zero. At time scale 2 a frame of
    // 1/60 s counts as 2/60 s, hence two steps.
    const Case cases[] = {
        {"one step a frame at the step rate", 1, {kStep, kStep}, {1, 1}},
        {"a frame of two steps", 1, {2 * kStep}, {2}},
        {"half steps add up", 1, {kStep / 2, kStep / 2, kStep / 2}, {0, 1, 0}},
        {"double time scale", 2, {kStep}, {2}},
        {"time scale 0 runs none", 0, {kStep, 2 * kStep}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A runtime for each case, so that neither the time scale nor time left over from the case
        // before carries into the counts.
        Runtime runtime({});
        runtime.log().setPrinting(false);
        runtime.clock().setTimeScale(c.timeScale);
        runtime.newScene("Steps").createNode("A").add<Probe_CS>();
        std::vector<int> steps;
        for (float dt : c.frames) {
            // Before the first frame this drops A.create and A.enable.
            take();
            runtime.frame(dt);
            const Journal calls = take();
            steps.push_back(static_cast<int>(std::count(calls.begin(), calls.end(), "A.step")));
            EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.frame"), 1) << "one onFrame in every frame";
        }
        EXPECT_EQ(steps, c.steps);
    }
}

// ---- activation -----------------------------------------------------------------------------------------

using Activation = SceneFixture;

TEST_F(Activation, SwitchingAParentOffStopsItsSubtreeAndBackOnResumesIt) {
    Probe_CS* top = probe("Top");
    Probe_CS* mid = probe("Mid", &top->node());
    probe("Leaf", &mid->node());
    probe("Other");
    // Gets the begin calls out of the way, so a begin appearing later would be a second one.
    rt.frame(kStep);
    take();

    // The calls run inside setActive, parent before child. Mid keeps its own flag and is inactive
    // only through Top.
    top->node().setActive(false);
    EXPECT_EQ(take(), (Journal{"Top.disable", "Mid.disable", "Leaf.disable"}));
    EXPECT_TRUE(mid->node().activeSelf());
    EXPECT_FALSE(mid->node().activeInHierarchy());
    EXPECT_FALSE(mid->isLive());
    rt.frame(kStep);
    EXPECT_EQ(take(), (Journal{"Other.step", "Other.frame", "Other.late"}));

    top->node().setActive(true);
    EXPECT_EQ(take(), (Journal{"Top.enable", "Mid.enable", "Leaf.enable"}));
    // Other still runs last: being switched off and on does not move the subtree behind it in the
    // running order.
    rt.frame(kStep);
    EXPECT_EQ(take(),
              (Journal{"Top.step", "Mid.step", "Leaf.step", "Other.step", "Top.frame", "Mid.frame",
                       "Leaf.frame", "Other.frame", "Top.late", "Mid.late", "Leaf.late", "Other.late"}))
        << "no second begin";
}

TEST_F(Activation, ObjectSwitchedOffItselfStaysOffWhenItsParentReturns) {
    Probe_CS* top = probe("Top");
    Probe_CS* child = probe("Child", &top->node());
    rt.frame(kStep);
    top->node().setActive(false);
    // Child is already inactive through Top, so this changes only its own flag, which is what
    // keeps it off when Top comes back.
    child->node().setActive(false);
    take();

    top->node().setActive(true);
    EXPECT_EQ(take(), (Journal{"Top.enable"}));
    EXPECT_FALSE(child->node().activeInHierarchy());
    rt.frame(kStep);
    EXPECT_EQ(take(), (Journal{"Top.step", "Top.frame", "Top.late"}));

    // Top is active again, so setting the flag is now enough to make the child live, and enable is
    // called at once.
    child->node().setActive(true);
    EXPECT_EQ(take(), (Journal{"Child.enable"}));
}

TEST_F(Activation, LayerIsPerObjectAndOutOfRangeIsRefused) {
    Node& top = scene.createNode("Top");
    Node& child = scene.createNode("Child", &top);
    struct Case {
        int layer;
        bool accepted;
    };
    // 8 comes last of the accepted values so that the refused ones meet a layer other than 0; a
    // refusal that reset the layer to 0 would be caught.
    for (const Case c : {Case{0, true}, Case{31, true}, Case{8, true}, Case{32, false}, Case{-1, false}}) {
        SCOPED_TRACE(c.layer);
        const int before = top.layer();
        rt.log().clearLines();
        EXPECT_EQ(top.setLayer(c.layer), c.accepted);
        EXPECT_EQ(top.layer(), c.accepted ? c.layer : before);
        EXPECT_EQ(child.layer(), 0);
        EXPECT_EQ(rt.log().lines().size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            // A failed size check above does not end the test, so at() is used: it throws on an
            // empty list where an index would be undefined.
            EXPECT_EQ(rt.log().lines().at(0).level, LogLevel::Error);
        }
    }
}

} // namespace
} // namespace Brackenfold::Engine
