// Destruction: when it takes effect, what still reads alive until then, subtrees, delays, and look-ups that
// must skip what is gone.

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
// Destroys objects and components at different moments and checks which engine calls result, what
// handles and look-ups return, and how many objects remain. Part_CS writes its calls to this
// journal and can run a planted action inside onFrame or onDestroyed, which lets a test destroy,
// move or create objects in the middle of the runtime's own work. The tests that compare calls
// empty the journal with take() after building their objects, trigger the destruction through
// destroy, destroyNow or newScene, and then look at what was noted since.
Journal journal;

// Entries use the object's name without its path, so they stay the same when an object moves to
// another parent during destruction. Tests that compare them therefore need different names for
// their objects.
class Part_CS : public Component {
    OAKRUN_COMPONENT(Part_CS, Component)
public:
    std::function<void(Part_CS&)> atFrame, atDestroyed; // one-shot actions in those calls
    Handle<Node> watched;                               // when `watching`, its state is noted in onLateFrame
    bool watching = false;

    void onFrame() override {
        // Noted before the action runs, so calls that the action sets off stand after this entry
        // in the journal.
        note("frame");
        if (auto f = std::exchange(atFrame, nullptr)) f(*this);
    }
    void onLateFrame() override {
        note("late");
        // The late calls come after the frame calls, so this shows whether a handle still holds
        // when a destroy was asked for earlier in the same frame.
        if (watching) note(watched ? "sees alive" : "sees empty");
    }
    void onDisabled() override { note("disable"); }
    void onDestroyed() override {
        note("destroyed");
        // Emptied before the call, because the action may destroy an object above this one while
        // onDestroyed is still under way; coming back to this component could not start it again.
        if (auto f = std::exchange(atDestroyed, nullptr)) f(*this);
    }

private:
    void note(const std::string& what) { journal.push_back(node().name() + "." + what); }
};

// Adds nothing to Part_CS; it gives the look-ups a subclass to find when they are asked for the
// base.
class Armour_CS : public Part_CS {
    OAKRUN_COMPONENT(Armour_CS, Part_CS)
};

class Destruction : public ::testing::Test {
public:
    Destruction() {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        journal.clear();
    }
    static Journal take() { return std::exchange(journal, {}); }

    Runtime rt{{}};
    // Calling rt.newScene again unloads this scene, so the tests that make a scene for each case
    // work through their own reference from then on.
    Scene& scene = rt.newScene("Destruction");
};

constexpr float kStep = 1.0f / 60.0f;

TEST_F(Destruction, DestroyTakesEffectAtTheEndOfTheFrame) {
    Part_CS* killer = scene.createNode("Killer").add<Part_CS>();
    // Made after the killer, so its onFrame comes after the destroy call in the same frame and
    // shows that a pending object still runs.
    Part_CS* victim = scene.createNode("Victim").add<Part_CS>();
    killer->watched = &victim->node();
    killer->watching = true;
    Handle<Node> handle = &victim->node();
    rt.frame(kStep);
    take();

    killer->atFrame = [victim](Part_CS& self) {
        self.scene().destroy(victim->node());
        EXPECT_TRUE(victim->node().isDestroyPending());
        EXPECT_FALSE(victim->node().isDestroyed());
    };
    rt.frame(kStep);
    // The pending victim still gets its frame and late calls, and the killer's handle reads alive
    // in the late pass. Disable and destroyed follow after the last late call, and the handles are
    // empty once rt.frame has returned.
    EXPECT_EQ(take(), (Journal{"Killer.frame", "Victim.frame", "Killer.late", "Killer.sees alive",
                               "Victim.late", "Victim.disable", "Victim.destroyed"}));
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_FALSE(killer->watched);
    EXPECT_EQ(scene.nodeCount(), 1u);
    EXPECT_EQ(scene.find("Victim"), nullptr);

    rt.frame(kStep);
    EXPECT_EQ(take(), (Journal{"Killer.frame", "Killer.late", "Killer.sees empty"}));
}

TEST_F(Destruction, DestroyNowTakesEffectAtOnce) {
    Part_CS* killer = scene.createNode("Killer").add<Part_CS>();
    Part_CS* victim = scene.createNode("Victim").add<Part_CS>();
    Handle<Part_CS> handle = victim;
    rt.frame(kStep);
    take();

    // Holds both a raw pointer and a handle: the handle is empty as soon as destroyNow returns,
    // while the pointer can still be used in this frame to ask isDestroyed().
    killer->atFrame = [victim, handle](Part_CS& self) {
        self.scene().destroyNow(victim->node());
        EXPECT_EQ(handle.get(), nullptr);
        EXPECT_TRUE(victim->isDestroyed()) << "the memory stays valid for the rest of the frame";
    };
    rt.frame(kStep);
    EXPECT_EQ(take(), (Journal{"Killer.frame", "Victim.disable", "Victim.destroyed", "Killer.late"}))
        << "a component destroyed earlier in the frame gets no later calls";
}

// Tank (a part) / Hull / Turret (a part, switched off), next to a bystander.
TEST_F(Destruction, DestroyingAnObjectTakesItsWholeSubtree) {
    struct Case {
        const char* what;
        bool now;
        const char* target;
        Journal calls;
        std::size_t left; // objects left
    };
    // Only the first case passes through a frame before its calls are compared, so only it has
    // Tank.frame and Tank.late ahead of the destruction calls. The turret is switched off and adds
    // nothing but Turret.destroyed.
    const Case cases[] = {
        {"destroy the top",
         false,
         "Tank",
         {"Tank.frame", "Tank.late", "Tank.disable", "Tank.destroyed", "Turret.destroyed"},
         1},
        {"destroyNow the top", true, "Tank", {"Tank.disable", "Tank.destroyed", "Turret.destroyed"}, 1},
        {"destroyNow a middle object", true, "Hull", {"Turret.destroyed"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene& s = rt.newScene(c.what);
        Node& bystander = s.createNode("Bystander");
        Node& tank = s.createNode("Tank");
        Node& hull = s.createNode("Hull", &tank);
        Node& turret = s.createNode("Turret", &hull);
        tank.add<Part_CS>();
        turret.add<Part_CS>();
        turret.setActive(false);
        const Handle<Node> hullHandle = &hull, turretHandle = &turret;
        // Drops the set-up calls, such as the turret's disable from being switched off, so that
        // the comparison holds only what the destruction caused.
        take();

        // Compared as a std::string so that the characters count, not the addresses of two
        // literals.
        Node& target = c.target == std::string("Tank") ? tank : hull;
        if (c.now) {
            s.destroyNow(target);
        } else {
            s.destroy(target);
            rt.frame(kStep);
        }
        EXPECT_EQ(take(), c.calls) << "an object switched off gets no second onDisabled, but is destroyed";
        EXPECT_FALSE(hullHandle);
        EXPECT_FALSE(turretHandle);
        EXPECT_EQ(s.nodeCount(), c.left);
        // The bystander has no part, so the parts left are one fewer than the objects: 0 when only
        // the bystander remains, 1 when the tank stays too.
        EXPECT_EQ(s.findAll<Part_CS>(true).size(), c.left - 1);
        EXPECT_EQ(bystander.transform().siblingIndex(), 0);
        // Two left means that Hull was the target and the tank survives; only then may the tank
        // still be asked about its children.
        if (c.left == 2) {
            EXPECT_EQ(tank.transform().childCount(), 0u);
            EXPECT_EQ(tank.findChild("Hull"), nullptr);
        }
        rt.frame(kStep); // frees what was destroyed; the sanitizer build watches this
    }
}

TEST_F(Destruction, DelayCountsScaledSeconds) {
    struct Case {
        const char* what;
        float delay;
        float timeScale;
        int frames; // frames of 0.25 s until it is gone; -1 for not within 20
    };
    // Each frame counts 0.25 s times the scale: 0.5 s takes 0.5 / 0.25 = 2 frames at full speed
    // and 0.5 / 0.125 = 4 at half speed. These steps are exact in binary, so rounding cannot shift
    // the frame.
    const Case cases[] = {
        {"half a second", 0.5f, 1, 2},
        {"half a second at half speed", 0.5f, 0.5f, 4},
        {"time stopped", 0.5f, 0, -1},
        {"no delay", 0, 1, 1},
        {"a negative delay is no delay", -3, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene& s = rt.newScene(c.what);
        // Set for every case because they share one runtime and its clock, and the cases after the
        // stopped one expect time to run again.
        rt.clock().setTimeScale(c.timeScale);
        Node& shell = s.createNode("Shell");
        const Handle<Node> handle = &shell;
        s.destroy(shell, c.delay);
        int gone = -1;
        // Stops at the first frame that leaves the handle empty. If none of the 20 does, gone
        // keeps -1, which is what the table holds for that case.
        for (int i = 1; i <= 20 && gone < 0; ++i) {
            rt.frame(0.25f);
            if (!handle) gone = i;
        }
        EXPECT_EQ(gone, c.frames);
    }
}

TEST_F(Destruction, LookUpsSkipDestroyedComponents) {
    Node& hull = scene.createNode("Hull");
    Node& plate = scene.createNode("Plate", &hull);
    // Added before the plain part, so it is the one that a look-up for Part_CS on the hull meets
    // first.
    auto* armour = hull.add<Armour_CS>();
    auto* part = hull.add<Part_CS>();
    auto* plateArmour = plate.add<Armour_CS>();
    ASSERT_EQ(hull.get<Part_CS>(), armour) << "a subclass counts; the first one wins";

    scene.destroy(*armour);
    EXPECT_EQ(hull.get<Armour_CS>(), armour) << "still there until the end of the frame";
    rt.frame(kStep);
    EXPECT_FALSE(hull.isDestroyed()) << "destroying a component leaves its object";
    EXPECT_EQ(hull.get<Armour_CS>(), nullptr);
    // With the armour gone, the same look-up moves on to the next component that fits.
    EXPECT_EQ(hull.get<Part_CS>(), part);
    EXPECT_EQ(hull.get(Armour_CS::staticClass()), nullptr);
    EXPECT_EQ(hull.findInChildren<Armour_CS>(), plateArmour);
    // The search upward starts at the object itself, so the plate's own armour is found before the
    // hull's part.
    EXPECT_EQ(plate.findInParents<Part_CS>(), plateArmour);

    // No frame follows this call, so the look-ups below must leave the component out without
    // waiting for the end of one.
    scene.destroyNow(*plateArmour);
    EXPECT_EQ(plate.findInParents<Part_CS>(), part) << "skipped at once, before the memory goes";
    EXPECT_EQ(hull.findAllInChildren<Part_CS>(), (std::vector<Part_CS*>{part}));
    EXPECT_EQ(scene.findAll<Part_CS>(), (std::vector<Part_CS*>{part}));
    std::vector<Armour_CS*> all;
    plate.getAll(all);
    EXPECT_TRUE(all.empty());
}

// Destruction calls that change the tree while it is being destroyed: what they move out of it lives on,
// what they make inside it goes with it, and destroying the top again from below finishes the job once.
// Tank [part] / Turret [part] / Camera [part], beside a Bystander [part].
TEST_F(Destruction, DestructionCallsMayChangeTheTreeUnderWay) {
    struct Tree {
        Node *tank, *turret, *camera, *bystander;
        Part_CS *tankPart, *turretPart;
    };
    struct Case {
        const char* what;
        // Plants an action in a part before the destruction starts. Some actions keep a reference
        // to the tree, which stays valid because they run inside rt.frame, in the same round of
        // the loop that holds the tree.
        std::function<void(Tree&)> arm;
        bool cameraSurvives;
        std::size_t left; // objects left
    };
    // Of four objects, moving the camera out leaves it and the bystander, so 2. Debris made under
    // the tank goes with it, which leaves 1. Destroying the bystander as well leaves 0 after the
    // same frame, although that request comes when the end-of-frame destruction has already begun.
    const Case cases[] = {
        {"the top's onDestroyed moves the camera out",
         [](Tree& t) {
             t.tankPart->atDestroyed = [&t](Part_CS&) { t.camera->transform().setParent(nullptr); };
         },
         true, 2},
        {"the top's onDestroyed makes a new object under it",
         [](Tree& t) {
             t.tankPart->atDestroyed = [](Part_CS& p) {
                 p.scene().createNode("Debris", &p.node()).add<Part_CS>();
             };
         },
         false, 1},
        {"the turret's onDestroyed destroys the top now",
         [](Tree& t) { t.turretPart->atDestroyed = [&t](Part_CS& p) { p.scene().destroyNow(*t.tank); }; },
         false, 1},
        {"the top's onDestroyed destroys the bystander at the end of the frame",
         [](Tree& t) { t.tankPart->atDestroyed = [&t](Part_CS& p) { p.scene().destroy(*t.bystander); }; },
         false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene& s = rt.newScene(c.what);
        Tree t{};
        t.bystander = &s.createNode("Bystander");
        t.tank = &s.createNode("Tank");
        t.turret = &s.createNode("Turret", t.tank);
        t.camera = &s.createNode("Camera", t.turret);
        t.bystander->add<Part_CS>();
        t.tankPart = t.tank->add<Part_CS>();
        t.turretPart = t.turret->add<Part_CS>();
        t.camera->add<Part_CS>();
        const Handle<Node> camera = t.camera, bystander = t.bystander;
        c.arm(t);
        take();

        s.destroy(*t.tank);
        rt.frame(kStep);
        EXPECT_EQ(static_cast<bool>(camera), c.cameraSurvives);
        EXPECT_EQ(s.nodeCount(), c.left);
        // Each object here, the debris included, carries one part, so parts and objects must agree
        // in number; a part left behind by a half-finished destruction would break the match.
        EXPECT_EQ(s.findAll<Part_CS>(true).size(), c.left);
        // Counted by walking the tree, which would miss an object that nodeCount still includes
        // but that is cut off from the top level.
        std::size_t visited = 0;
        s.visit([&](Node&) { ++visited; });
        EXPECT_EQ(visited, c.left) << "every object left is reachable from the top level, and nothing else";
        for (const Transform* top : s.roots())
            EXPECT_FALSE(top->node().isDestroyed());
        if (c.cameraSurvives) {
            EXPECT_EQ(s.find("Camera"), camera.get());
            EXPECT_TRUE(camera->get<Part_CS>()->isLive());
        }
        const Journal calls = take();
        // At most once rather than exactly once, since a camera that was moved out has no
        // destroyed call. The limit matters where the turret's action destroys the top again while
        // that destruction is still in progress.
        for (const char* part : {"Tank", "Turret", "Camera"})
            EXPECT_LE(std::count(calls.begin(), calls.end(), std::string(part) + ".destroyed"), 1) << part;
        // One more frame shows that a survivor keeps running after the tree around it is gone, and
        // that a destroyed object gets no further frame call.
        rt.frame(kStep);
        const Journal next = take();
        EXPECT_EQ(std::count(next.begin(), next.end(), "Camera.frame"), c.cameraSurvives ? 1 : 0);
        EXPECT_EQ(std::count(next.begin(), next.end(), "Bystander.frame"), bystander ? 1 : 0);
    }
}

// Unloading a scene ends every object with its calls, also those that destruction calls move or make at the
// top level on the way.
TEST_F(Destruction, UnloadEndsWhatDestructionCallsMoveOrMake) {
    Node& tank = scene.createNode("Tank");
    Node& camera = scene.createNode("Camera", &tank);
    camera.add<Part_CS>();
    // While the scene is being unloaded, the camera leaves the tank's subtree for the top level
    // and Wreck is created there. A single pass over the top-level objects as they stood at the
    // start would miss both.
    tank.add<Part_CS>()->atDestroyed = [&camera](Part_CS& p) {
        camera.transform().setParent(nullptr);
        p.scene().createNode("Wreck").add<Part_CS>();
    };
    take();
    // Unloads the current scene before it returns, so scene, tank and camera are not used after
    // this line.
    rt.newScene("Next");
    EXPECT_EQ(take(), (Journal{"Tank.disable", "Tank.destroyed", "Camera.disable", "Camera.destroyed",
                               "Wreck.disable", "Wreck.destroyed"}));
}

} // namespace
} // namespace Brackenfold::Engine
