// Messages: who a send or a broadcast reaches, how the argument arrives, and receivers that change the tree
// while the delivery is under way.

#include "engine/runtime/Runtime.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace Brackenfold::Engine {
namespace {

using Journal = std::vector<std::string>;
// Shared by all listeners, so nested deliveries show up in the order in which they really ran.
Journal journal; // "<listener>.<message>(<argument>)"

class Gun_CS : public Component {
    OAKRUN_COMPONENT(Gun_CS, Component)
public:
    // This text appears in the journal when the gun arrives as an argument; "null" appears when it
    // does not.
    std::string label = "gun";
};
// Has no receivers and is not a gun, so it serves both as a component that messages pass by and as
// an argument of the wrong type.
class Radio_CS : public Component {
    OAKRUN_COMPONENT(Radio_CS, Component)
};

class Listener_CS : public Component {
    OAKRUN_COMPONENT(Listener_CS, Component)
public:
    std::string id;
    std::function<void(Listener_CS&)> onHeard; // one-shot, runs inside the next message it receives

    void Selected(bool on) { heard("Selected", on ? "true" : "false"); }
    void Get_AI_CS() { heard("Get_AI_CS", ""); }
    // The pointer can be null: after a send without an argument, with another type of component,
    // or once the gun has been destroyed.
    void Target_Hit(Gun_CS* gun) { heard("Target_Hit", gun ? gun->label : "null"); }
    // Takes the same argument as Target_Hit through a handle, to show that both kinds of parameter
    // are filled alike.
    void Target_Locked(const Handle<Gun_CS>& gun) { heard("Target_Locked", gun ? gun->label : "null"); }

    // Binds each message name to a method. Delivery goes by the name given here, which need not be
    // the method's own.
    static void describe(ClassBuilder<Listener_CS>& c) {
        c.receive<&Listener_CS::Selected>("Selected");
        c.receive<&Listener_CS::Get_AI_CS>("Get_AI_CS");
        c.receive<&Listener_CS::Target_Hit>("Target_Hit");
        c.receive<&Listener_CS::Target_Locked>("Target_Locked");
    }

protected:
    // Writes its entry before running the action, so whatever the action sends appears after it.
    void heard(const std::string& message, const std::string& arg) {
        journal.push_back(id + "." + message + "(" + arg + ")");
        // The action may destroy this very listener. It is therefore moved into a local first, and
        // no member is touched once it has returned.
        if (auto f = std::exchange(onHeard, nullptr)) f(*this);
    }
};

// Inherits the receivers of its base and replaces one of them.
class Loud_Listener_CS : public Listener_CS {
    OAKRUN_COMPONENT(Loud_Listener_CS, Listener_CS)
public:
    // Upper case in the journal shows that this method ran and not the one in the base, as both
    // report the name "Selected".
    void Shout(bool on) { heard("Selected", on ? "TRUE" : "FALSE"); }
    // Lists only the replaced message; the other three stay bound as the base describes them.
    static void describe(ClassBuilder<Loud_Listener_CS>& c) {
        c.receive<&Loud_Listener_CS::Shout>("Selected");
    }
};

// Tank [tank, radio, tank2] / Hull [hull] / Turret [turret], and Other [other, gun] beside it.
class Messages : public ::testing::Test {
public:
    Messages() {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        build("Messages");
    }
    // Makes a new scene and points every member at its objects, so a test that wrecks the tree can
    // start over. Pointers copied from an earlier build must not be used afterwards.
    void build(const std::string& name) {
        scene = &rt.newScene(name);
        tank = &scene->createNode("Tank");
        hull = &scene->createNode("Hull", tank);
        turret = &scene->createNode("Turret", hull);
        other = &scene->createNode("Other");
        tankListener = listen(*tank, "tank");
        // Added between the two listeners, so delivery on the tank has to pass a component without
        // receivers to reach "tank2".
        radio = tank->add<Radio_CS>();
        tankListener2 = listen(*tank, "tank2");
        hullListener = listen(*hull, "hull");
        turretListener = listen(*turret, "turret");
        listen(*other, "other");
        gun = other->add<Gun_CS>();
        journal.clear();
    }
    template <class T = Listener_CS> T* listen(Node& n, const char* id) {
        T* l = n.add<T>();
        l->id = id;
        return l;
    }
    static Journal take() { return std::exchange(journal, {}); }

    Runtime rt{{}};
    // Pointers and not references, because build() sets them again for each new scene. They are
    // public so that the actions in the tables can reach them through a Messages&.
    Scene* scene = nullptr;
    Node *tank = nullptr, *hull = nullptr, *turret = nullptr, *other = nullptr;
    Listener_CS *tankListener = nullptr, *tankListener2 = nullptr, *hullListener = nullptr,
                *turretListener = nullptr;
    Radio_CS* radio = nullptr;
    Gun_CS* gun = nullptr;
};

TEST_F(Messages, SendReachesTheObjectAndBroadcastItsSubtree) {
    struct Case {
        const char* what;
        Node* from;
        bool broadcast;
        Journal heard;
    };
    // A send stays on the object but reaches every listener there, hence both tank entries. A
    // broadcast goes on down the tree, parent before child, and never reaches Other, which lies
    // outside the tank.
    const Case cases[] = {
        {"send to the top", tank, false, {"tank.Get_AI_CS()", "tank2.Get_AI_CS()"}},
        {"send to the middle", hull, false, {"hull.Get_AI_CS()"}},
        {"broadcast from the top",
         tank,
         true,
         {"tank.Get_AI_CS()", "tank2.Get_AI_CS()", "hull.Get_AI_CS()", "turret.Get_AI_CS()"}},
        {"broadcast from the middle", hull, true, {"hull.Get_AI_CS()", "turret.Get_AI_CS()"}},
        {"broadcast from a leaf", turret, true, {"turret.Get_AI_CS()"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.broadcast)
            c.from->broadcast("Get_AI_CS");
        else
            c.from->send("Get_AI_CS");
        EXPECT_EQ(take(), c.heard);
    }
}

TEST_F(Messages, DisabledComponentsAndInactiveObjectsStillReceive) {
    // Neither switch stops messages, although both would stop the frame calls. The send further
    // down shows the same for an inactive object addressed directly.
    hullListener->setEnabled(false);
    turret->setActive(false);
    tank->broadcast("Selected", true);
    EXPECT_EQ(take(), (Journal{"tank.Selected(true)", "tank2.Selected(true)", "hull.Selected(true)",
                               "turret.Selected(true)"}));
    turret->send("Selected", false);
    EXPECT_EQ(take(), (Journal{"turret.Selected(false)"}));
}

TEST_F(Messages, TheArgumentArrivesAsTheReceiverTakesIt) {
    struct Case {
        const char* message;
        MessageArg arg;
        std::string heard;
    };
    // A missing argument arrives as false or null, and a receiver without parameters ignores what
    // is sent. A radio sent where a gun is expected still causes the call, but with null.
    const Case cases[] = {
        {"Selected", true, "hull.Selected(true)"},
        {"Selected", false, "hull.Selected(false)"},
        {"Selected", {}, "hull.Selected(false)"},
        {"Get_AI_CS", true, "hull.Get_AI_CS()"},
        {"Get_AI_CS", gun, "hull.Get_AI_CS()"},
        {"Target_Hit", gun, "hull.Target_Hit(gun)"},
        {"Target_Locked", gun, "hull.Target_Locked(gun)"},
        {"Target_Hit", radio, "hull.Target_Hit(null)"},
        {"Target_Locked", radio, "hull.Target_Locked(null)"},
        {"Target_Hit", {}, "hull.Target_Hit(null)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heard);
        hull->send(c.message, c.arg);
        EXPECT_EQ(take(), Journal{c.heard});
    }
}

TEST_F(Messages, AMessageNobodyReceivesIsNoError) {
    // Covers a name no listener has, objects whose components have no receivers, and an object
    // with no components at all.
    tank->broadcast("Nobody_Listens", true);
    other->send("Nobody_Listens");
    Node& quiet = scene->createNode("Quiet");
    quiet.add<Radio_CS>();
    quiet.broadcast("Selected", gun);
    scene->createNode("Empty").send("Selected");
    EXPECT_EQ(take(), Journal{});
    // The log is being captured, so a warning about an unheard message would show up here.
    EXPECT_TRUE(rt.log().lines().empty());
}

TEST_F(Messages, SubclassInheritsItsBaseReceiversAndCanReplaceThem) {
    Node& n = scene->createNode("Loud");
    listen<Loud_Listener_CS>(n, "loud");
    n.send("Selected", true);
    n.send("Get_AI_CS");
    EXPECT_EQ(take(), (Journal{"loud.Selected(TRUE)", "loud.Get_AI_CS()"}));
}

// The first receiver, the tank's, acts during a broadcast of Target_Hit(gun) from the tank.
TEST_F(Messages, ReceiversMayChangeTheTreeDuringDelivery) {
    struct Case {
        const char* what;
        // Gets the fixture when it runs, not pointers when the table is made, because build()
        // replaces the objects for each case.
        std::function<void(Messages&)> act;
        Journal heard;
    };
    // The tree as it stood at the start decides who is reached: a turret moved away still hears
    // the message. Receivers destroyed at once are skipped, while those waiting for the end of the
    // frame are not. A destroyed gun turns to null for the listeners after the first. A nested
    // broadcast runs to its end before the outer one goes on, so hull and turret hear it twice.
    const Case cases[] = {
        {"destroyNow a later subtree",
         [](Messages& f) { f.scene->destroyNow(*f.hull); },
         {"tank.Target_Hit(gun)", "tank2.Target_Hit(gun)"}},
        {"destroyNow a later object",
         [](Messages& f) { f.scene->destroyNow(*f.turret); },
         {"tank.Target_Hit(gun)", "tank2.Target_Hit(gun)", "hull.Target_Hit(gun)"}},
        {"destroyNow a later component of the same object",
         [](Messages& f) { f.scene->destroyNow(*f.tankListener2); },
         {"tank.Target_Hit(gun)", "hull.Target_Hit(gun)", "turret.Target_Hit(gun)"}},
        {"destroyNow its own object",
         [](Messages& f) { f.scene->destroyNow(*f.tank); },
         {"tank.Target_Hit(gun)"}},
        {"destroy a later object at the end of the frame",
         [](Messages& f) { f.scene->destroy(*f.turret); },
         {"tank.Target_Hit(gun)", "tank2.Target_Hit(gun)", "hull.Target_Hit(gun)", "turret.Target_Hit(gun)"}},
        {"destroyNow the argument",
         [](Messages& f) { f.scene->destroyNow(*f.gun); },
         {"tank.Target_Hit(gun)", "tank2.Target_Hit(null)", "hull.Target_Hit(null)",
          "turret.Target_Hit(null)"}},
        {"send a message on, whose receiver destroys the tree below the start",
         [](Messages& f) {
             // The turret destroys its parent, the hull, and itself with it while handling the
             // inner message. The outer broadcast must then pass over both and still reach
             // "tank2".
             f.turretListener->onHeard = [](Listener_CS& t) { t.scene().destroyNow(*t.node().parent()); };
             f.turret->send("Selected", true);
         },
         {"tank.Target_Hit(gun)", "turret.Selected(true)", "tank2.Target_Hit(gun)"}},
        {"broadcast the same message again",
         [](Messages& f) { f.hull->broadcast("Target_Hit", f.gun); },
         {"tank.Target_Hit(gun)", "hull.Target_Hit(gun)", "turret.Target_Hit(gun)", "tank2.Target_Hit(gun)",
          "hull.Target_Hit(gun)", "turret.Target_Hit(gun)"}},
        {"move a later object out of the tree",
         [](Messages& f) { f.turret->transform().setParent(nullptr); },
         {"tank.Target_Hit(gun)", "tank2.Target_Hit(gun)", "hull.Target_Hit(gun)", "turret.Target_Hit(gun)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed for each case, since the action of the one before may have destroyed or moved
        // parts of the tree.
        build(c.what);
        // Capturing c and this by reference is enough, as the action runs within the broadcast on
        // the next line.
        tankListener->onHeard = [&c, this](Listener_CS&) { c.act(*this); };
        tank->broadcast("Target_Hit", gun);
        EXPECT_EQ(take(), c.heard);
        rt.frame(1.0f / 60.0f); // frees what was destroyed; the sanitizer build watches this
    }
}

} // namespace
} // namespace Brackenfold::Engine
