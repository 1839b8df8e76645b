// Copies of objects (Scene::copy): what is copied, where references point afterwards, placement, and when
// the copies' engine calls run.

#include "engine/runtime/Runtime.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace Brackenfold::Engine {
namespace {

using Journal = std::vector<std::string>;
// Builds a small tank tree, copies it with Scene::copy and checks the outcome through the copied
// fields and flags, the handles, and a journal of engine calls. Components derived from Logged_CS
// append to this global as the runtime calls them, and they also store what they could see inside
// onCreate. Each test calls makeTank, drops set-up calls with take() where they would get in the
// way, copies, and checks the copy or what the next take() returns. The journal outlives a single
// test, so the fixture clears it before each one.
Journal journal; // "<path>.<call>"

// Declared ahead because Turret_CS holds a handle to the gun and Gun_CS holds one back to the
// turret.
class Gun_CS;

// A nested record with its own describe: a copy has to go down into Last_Hit to carry Amount and
// to treat Source as a reference, like the handles held directly by the component.
struct Hit_Info {
    float Amount = 0;
    Handle<Node> Source;
    static void describe(RecordBuilder<Hit_Info>& b) {
        b.field("Amount", &Hit_Info::Amount);
        b.field("Source", &Hit_Info::Source);
    }
};

class Logged_CS : public Component {
    OAKRUN_COMPONENT(Logged_CS, Component)
public:
    std::function<void(Logged_CS&)> atFrame; // one-shot action in the next onFrame
    Vec3 positionAtCreate;
    Quat rotationAtCreate;

    // The world pose is stored here because a check made after the copy returns could not tell a
    // placement set before this call from one set after it.
    void onCreate() override {
        positionAtCreate = transform().position();
        rotationAtCreate = transform().rotation();
        note("create");
    }
    void onEnabled() override { note("enable"); }
    void onBegin() override { note("begin"); }
    void onFrame() override {
        note("frame");
        // The action is taken out of the member before it runs, so it happens once although
        // onFrame comes again each frame, and an action that copies this object finds the member
        // already empty.
        if (auto f = std::exchange(atFrame, nullptr)) f(*this);
    }

protected:
    void note(const std::string& what) { journal.push_back(node().path() + "." + what); }
};

// Holds the kinds of field a copy must handle: plain values, a list, handles to an object and to a
// component, a list of handles and a nested record. A field takes part in copying through its line
// in describe.
class Turret_CS : public Logged_CS {
    OAKRUN_COMPONENT(Turret_CS, Logged_CS)
public:
    float Speed = 1;
    std::string Label;
    std::vector<int> Ammo;
    Handle<Node> Target;
    Handle<Gun_CS> Main_Gun;
    std::vector<Handle<Node>> Waypoints;
    Hit_Info Last_Hit;
    int unregistered = 0; // not a field: copies keep the default

    static void describe(ClassBuilder<Turret_CS>& c) {
        c.field("Speed", &Turret_CS::Speed);
        c.field("Label", &Turret_CS::Label);
        c.field("Ammo", &Turret_CS::Ammo);
        c.field("Target", &Turret_CS::Target);
        c.field("Main_Gun", &Turret_CS::Main_Gun);
        c.field("Waypoints", &Turret_CS::Waypoints);
        c.field("Last_Hit", &Turret_CS::Last_Hit);
    }
};

// Its field is registered here; a subclass's copies must carry it too.
class Weapon_CS : public Logged_CS {
    OAKRUN_COMPONENT(Weapon_CS, Logged_CS)
public:
    float Calibre = 0;
    static void describe(ClassBuilder<Weapon_CS>& c) { c.field("Calibre", &Weapon_CS::Calibre); }
};

// Registers only its own Mount. Calibre comes from Weapon_CS::describe, so a copied gun has 120
// there only if the copy also goes through the fields of the base class.
class Gun_CS : public Weapon_CS {
    OAKRUN_COMPONENT(Gun_CS, Weapon_CS)
public:
    Handle<Turret_CS> Mount;
    Turret_CS* mountAtCreate = nullptr;
    float mountSpeedAtCreate = 0;

    // Calls the base first to keep the pose and the journal entry. It then looks through Mount
    // while creation is still going on, which records whether the handle already led to the copied
    // turret and whether that turret's Speed was already filled in.
    void onCreate() override {
        Weapon_CS::onCreate();
        mountAtCreate = Mount.get();
        mountSpeedAtCreate = Mount ? Mount->Speed : 0;
    }
    static void describe(ClassBuilder<Gun_CS>& c) { c.field("Mount", &Gun_CS::Mount); }
};

::testing::AssertionResult near(Vec3 actual, Vec3 expected) {
    if (approxEqual(actual, expected, 1e-4f)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

// With a positive 90 degrees, +Z goes to +X and +X to -Z, so the offset (0, 1, 2) becomes (2, 1,
// 0). The positions expected by the placement test depend on this direction.
Quat yaw(float degrees) {
    return Quat::angleAxis(degrees, Vec3::up());
}

// Tank [turret] / Hull (tagged, layer 9) / Barrel (switched off) [gun, disabled]; a Beacon beside it that the
// tree refers to.
struct TankTree {
    Node* tank;
    Node* hull;
    Node* barrel;
    Node* beacon;
    Turret_CS* turret;
    Gun_CS* gun;
};

// Sets values that differ from the defaults, so a field the copy missed shows up. The barrel gets
// no position of its own and therefore sits exactly at the hull, (0, 1, 2) from the tank.
// References run down the tree, back up it, and out to the beacon.
TankTree makeTank(Scene& s) {
    TankTree t{};
    t.beacon = &s.createNode("Beacon");
    t.tank = &s.createNode("Tank");
    t.hull = &s.createNode("Hull", t.tank);
    t.barrel = &s.createNode("Barrel", t.hull);
    t.hull->setTag("Finish");
    t.hull->setLayer(9);
    t.hull->transform().setLocalPlacement({0, 1, 2}, yaw(90));
    t.hull->transform().setLocalScale({1, 2, 1});
    t.tank->transform().setLocalPosition({5, 0, 0});
    t.barrel->setActive(false);

    t.turret = t.tank->add<Turret_CS>();
    t.turret->Speed = 7;
    t.turret->Label = "T-1";
    t.turret->Ammo = {3, 1, 4};
    t.turret->Target = t.hull;
    t.turret->Waypoints = {t.beacon, t.barrel, t.tank};
    t.turret->Last_Hit = {2.5f, t.beacon};
    t.turret->unregistered = 99;
    t.gun = t.barrel->add<Gun_CS>();
    t.gun->Calibre = 120;
    t.gun->Mount = t.turret;
    // This flag is separate from the object's: the barrel is already switched off, so a test that
    // wants the gun to run has to turn both back on.
    t.gun->setEnabled(false);
    t.turret->Main_Gun = t.gun;
    return t;
}

class Copies : public ::testing::Test {
public:
    Copies() {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        journal.clear();
    }
    // Returns the calls noted since the last take() and leaves the journal empty, so each
    // comparison covers one step only.
    static Journal take() { return std::exchange(journal, {}); }

    // Must stay above scene: members are initialised in the order of declaration, and scene's
    // initialiser calls rt.newScene.
    Runtime rt{{}};
    Scene& scene = rt.newScene("Copies");
};

TEST_F(Copies, CopyTakesTheSubtreeWithComponentsFieldsAndFlags) {
    const TankTree src = makeTank(scene);
    Node& tank = scene.copy(*src.tank);
    ASSERT_NE(&tank, src.tank);

    // Fatal, because without a child the next line would dereference an empty look-up.
    ASSERT_EQ(tank.transform().childCount(), 1u);
    Node& hull = *tank.findChild("Hull");
    Node* barrel = tank.findChild("Hull/Barrel");
    ASSERT_NE(barrel, nullptr);
    EXPECT_EQ(tank.name(), "Tank");
    EXPECT_EQ(hull.tag(), "Finish");
    EXPECT_EQ(hull.layer(), 9);
    EXPECT_FALSE(barrel->activeSelf());
    EXPECT_FALSE(barrel->activeInHierarchy());
    EXPECT_TRUE(near(tank.transform().localPosition(), {5, 0, 0}));
    EXPECT_TRUE(near(hull.transform().localPosition(), {0, 1, 2}));
    EXPECT_TRUE(approxEqual(hull.transform().localRotation(), yaw(90)));
    EXPECT_TRUE(near(hull.transform().localScale(), {1, 2, 1}));

    auto* turret = tank.get<Turret_CS>();
    auto* gun = barrel->get<Gun_CS>();
    ASSERT_NE(turret, nullptr);
    ASSERT_NE(gun, nullptr);
    EXPECT_NE(turret, src.turret);
    EXPECT_EQ(turret->Speed, 7);
    EXPECT_EQ(turret->Label, "T-1");
    EXPECT_EQ(turret->Ammo, (std::vector<int>{3, 1, 4}));
    EXPECT_EQ(turret->Last_Hit.Amount, 2.5f);
    // The source holds 99, so 0 here shows that the copy started from defaults and took over
    // registered fields only.
    EXPECT_EQ(turret->unregistered, 0);
    EXPECT_TRUE(turret->enabled());
    EXPECT_EQ(gun->Calibre, 120);
    EXPECT_FALSE(gun->enabled());
    EXPECT_EQ(tank.components().size(), 1u);
    EXPECT_EQ(barrel->components().size(), 1u);

    EXPECT_EQ(src.turret->Speed, 7) << "the source is left as it was";
    EXPECT_EQ(src.tank->transform().childCount(), 1u);
    // Beacon, Tank, Hull and Barrel make 4, and the copy adds Tank, Hull and Barrel for 7; the
    // beacon is not duplicated.
    EXPECT_EQ(scene.nodeCount(), 7u);
}

TEST_F(Copies, ReferencesInsideTheTreePointAtTheCopiesAndOutsideStay) {
    const TankTree src = makeTank(scene);
    Node& tank = scene.copy(*src.tank);
    Node* hull = tank.findChild("Hull");
    Node* barrel = tank.findChild("Hull/Barrel");
    auto* turret = tank.get<Turret_CS>();
    auto* gun = barrel->get<Gun_CS>();

    EXPECT_EQ(turret->Target.get(), hull);
    EXPECT_EQ(turret->Main_Gun.get(), gun);
    EXPECT_EQ(gun->Mount.get(), turret);
    // One list mixes both outcomes: the beacon entry keeps its target while the other two are
    // redirected, and the order of the entries is kept.
    EXPECT_EQ(turret->Waypoints.size(), 3u);
    EXPECT_EQ(turret->Waypoints.at(0).get(), src.beacon) << "outside the copied tree";
    EXPECT_EQ(turret->Waypoints.at(1).get(), barrel);
    EXPECT_EQ(turret->Waypoints.at(2).get(), &tank) << "the copied object itself";
    EXPECT_EQ(turret->Last_Hit.Source.get(), src.beacon);

    EXPECT_EQ(src.turret->Target.get(), src.hull) << "the source's references are untouched";
    EXPECT_EQ(src.gun->Mount.get(), src.turret);
}

TEST_F(Copies, CreationCallsRunBeforeCopyReturnsAndBeginsInTheNextPass) {
    const TankTree src = makeTank(scene);
    // makeTank leaves both the barrel and the gun off; with both on, the gun also takes part in
    // the enable, begin and frame calls.
    src.barrel->setActive(true);
    src.gun->setEnabled(true);
    // Gets the source's own begin calls out of the way, so the begins noted later can only be the
    // copy's.
    rt.frame(1.0f / 60);
    take();

    // A copy starts like a loaded file: every creation call first, then the enable calls, begins later.
    Node& spawn = scene.createNode("Spawn");
    Node& tank = scene.copy(*src.tank, &spawn);
    EXPECT_EQ(take(), (Journal{"Spawn/Tank.create", "Spawn/Tank/Hull/Barrel.create", "Spawn/Tank.enable",
                               "Spawn/Tank/Hull/Barrel.enable"}));
    auto* gun = tank.findChild("Hull/Barrel")->get<Gun_CS>();
    EXPECT_EQ(gun->mountAtCreate, tank.get<Turret_CS>()) << "references are set before the creation calls";
    EXPECT_EQ(gun->mountSpeedAtCreate, 7);

    // Both begins come before any frame call of the pass, and the source's frame calls come ahead
    // of the copy's.
    rt.frame(1.0f / 60);
    EXPECT_EQ(take(),
              (Journal{"Spawn/Tank.begin", "Spawn/Tank/Hull/Barrel.begin", "Tank.frame",
                       "Tank/Hull/Barrel.frame", "Spawn/Tank.frame", "Spawn/Tank/Hull/Barrel.frame"}));
}

// A live object copies itself during its own onFrame, as a spawner does.
TEST_F(Copies, CopyOfALiveObjectDuringAFrameStartsInTheNextPass) {
    const TankTree src = makeTank(scene);
    rt.frame(1.0f / 60);
    take();
    Node* made = nullptr;
    src.turret->atFrame = [&made](Logged_CS& self) {
        made = &self.scene().copy(self.node(), {0, 0, 50}, yaw(0));
    };

    // The action runs after "Tank.frame" is noted, so the copy's creation calls follow it within
    // the same frame. The copy gets neither begin nor frame yet, and its barrel, being switched
    // off, is created but not enabled.
    rt.frame(1.0f / 60);
    EXPECT_EQ(take(), (Journal{"Tank.frame", "Tank.create", "Tank/Hull/Barrel.create", "Tank.enable"}));
    ASSERT_NE(made, nullptr);
    rt.frame(1.0f / 60);
    // Both tanks are called Tank at the top level, so their entries read alike: one begin for the
    // copy, then a frame call for each. No further create appears, since the action was used up
    // and atFrame is not a registered field.
    EXPECT_EQ(take(), (Journal{"Tank.begin", "Tank.frame", "Tank.frame"}));
    EXPECT_EQ(scene.findAll<Turret_CS>().size(), 2u);
    EXPECT_TRUE(near(made->transform().position(), {0, 0, 50}));
}

TEST_F(Copies, PlacementIsSetBeforeTheCreationCalls) {
    const TankTree src = makeTank(scene);
    src.barrel->setActive(true);
    Node& base = scene.createNode("Base");
    // A parent that is both moved and turned makes local and world placement differ, so mixing
    // them up would give other numbers.
    base.transform().setLocalPlacement({100, 0, 0}, yaw(90));
    struct Case {
        const char* what;
        Node* parent;
        bool placed;
        Vec3 tankAt, barrelAt;
        Quat tankTurn;
    };
    // The barrel sits at (0, 1, 2) from the tank, turned with it.
    const Case cases[] = {
        {"placed at the top", nullptr, true, {1, 2, 3}, {3, 3, 3}, yaw(90)},
        {"placed under a turned parent", &base, true, {1, 2, 3}, {3, 3, 3}, yaw(90)},
        {"not placed, at the top", nullptr, false, {5, 0, 0}, {5, 1, 2}, yaw(0)},
        {"not placed, under a turned parent: keeps the local placement",
         &base,
         false,
         {100, 0, -5},
         {102, 1, -5},
         yaw(90)},
    };
    // Placed: the tank at (1, 2, 3) plus the turned barrel offset (2, 1, 0) gives (3, 3, 3), with
    // or without a parent, so the placement passed to copy is in world space. Not placed under
    // Base: the local (5, 0, 0) turns into (0, 0, -5), which puts the tank at (100, 0, -5) and the
    // barrel at (102, 1, -5).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Node& tank =
            c.placed ? scene.copy(*src.tank, {1, 2, 3}, yaw(90), c.parent) : scene.copy(*src.tank, c.parent);
        auto* turret = tank.get<Turret_CS>();
        auto* gun = tank.findChild("Hull/Barrel")->get<Gun_CS>();
        EXPECT_TRUE(near(turret->positionAtCreate, c.tankAt));
        EXPECT_TRUE(approxEqual(turret->rotationAtCreate, c.tankTurn));
        // The gun stays disabled in all these cases, so this also relies on onCreate running for a
        // component that is not enabled.
        EXPECT_TRUE(near(gun->positionAtCreate, c.barrelAt));
        EXPECT_TRUE(near(tank.transform().position(), c.tankAt));
        EXPECT_EQ(tank.parent(), c.parent);
    }
}

// A loaded template lives in a scene without a runtime: its components hold values but never run.
TEST_F(Copies, CopyFromATemplateCreatesTheCopiesOnly) {
    Scene templates(nullptr, "Templates");
    const TankTree src = makeTank(templates);
    EXPECT_EQ(take(), Journal{}) << "no calls in a template";

    Node& tank = scene.copy(*src.tank);
    EXPECT_EQ(take(), (Journal{"Tank.create", "Tank/Hull/Barrel.create", "Tank.enable"}))
        << "the gun is on an inactive object: created, not enabled";
    EXPECT_EQ(&tank.scene(), &scene);
    // The beacon stays behind in the template scene, so this handle reaches from one scene into
    // another instead of going empty.
    EXPECT_EQ(tank.get<Turret_CS>()->Waypoints.at(0).get(), src.beacon);
    EXPECT_EQ(tank.get<Turret_CS>()->Target.get(), tank.findChild("Hull"));
    rt.frame(1.0f / 60);
    EXPECT_EQ(take(), (Journal{"Tank.begin", "Tank.frame"}));
}

TEST_F(Copies, CopyUnderItsOwnSourceCopiesTheTreeAsItWas) {
    struct Case {
        const char* what;
        // A pointer to member, because the table is written before any tree exists; src.*c.parent
        // picks the object once makeTank has run.
        Node* TankTree::*parent;
        const char* copyPath; // where the copy lands, from the source's top
        bool active;
    };
    const Case cases[] = {
        {"under itself", &TankTree::tank, "Tank", true},
        {"under its own descendant, which is switched off", &TankTree::barrel, "Hull/Barrel/Tank", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene& s = rt.newScene(c.what);
        const TankTree src = makeTank(s);
        const std::size_t before = s.nodeCount();
        Node& copy = s.copy(*src.tank, src.*c.parent);
        // From 4 to 7 in both cases. The new top lands inside the tree being copied, and a walk
        // that met it there would copy it again.
        EXPECT_EQ(s.nodeCount(), before + 3);
        EXPECT_EQ(src.tank->findChild(c.copyPath), &copy);
        EXPECT_NE(copy.findChild("Hull/Barrel"), nullptr);
        // In the second case the source's barrel has the new copy as its child by now; the copied
        // barrel must not have one.
        EXPECT_EQ(copy.findChild("Hull/Barrel")->transform().childCount(), 0u);
        EXPECT_EQ(copy.get<Turret_CS>()->Target.get(), copy.findChild("Hull"));
        // Under the switched-off barrel the copy is inactive through its parent, although the
        // source's top is active, and so its turret does not go live.
        EXPECT_EQ(copy.activeInHierarchy(), c.active);
        EXPECT_EQ(copy.get<Turret_CS>()->isLive(), c.active);
    }
}

} // namespace
} // namespace Brackenfold::Engine
