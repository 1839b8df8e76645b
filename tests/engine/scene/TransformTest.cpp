// Transforms: world placement through a parent chain, re-parenting, paths, sibling order and refused cycles.
//
// Rotations follow the engine's left-handed frame: +90 degrees about Y turns forward (+Z) into right (+X)
// and right into back (-Z).

#include "engine/runtime/Runtime.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace Brackenfold::Engine {
namespace {

::testing::AssertionResult near(Vec3 actual, Vec3 expected) {
    // An AssertionResult instead of a plain bool lets EXPECT_TRUE print both vectors when the
    // check fails.
    if (approxEqual(actual, expected, 1e-4f)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x
           << ", " << expected.y << ", " << expected.z << ")";
}

::testing::AssertionResult same(Quat actual, Quat expected) {
    if (approxEqual(actual, expected, 1e-2f)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << angleBetween(actual, expected) << " degrees apart";
}

Quat yaw(float degrees) {
    return Quat::angleAxis(degrees, Vec3::up());
}

class Transforms : public ::testing::Test {
public:
    Transforms() {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
    }
    Transform& make(const std::string& name, Transform* parent = nullptr) {
        // Without a parent the object goes to the top level. Names need not be unique, so tests
        // hold on to the returned reference, which is valid only while the object exists.
        return scene.createNode(name, parent ? &parent->node() : nullptr).transform();
    }
    // Lists the names in sibling order, so comparing the result checks the order as well as the
    // membership.
    static std::vector<std::string> childNames(const Transform& t) {
        std::vector<std::string> names;
        for (const Transform* c : t.children())
            names.push_back(c->node().name());
        return names;
    }

    Runtime rt{{}};
    // Bound by calling rt.newScene, so `rt` must stay declared above it: members are initialised
    // in order of declaration.
    Scene& scene = rt.newScene("Transforms");
};

// Hull at (10, 0, 0) turned 90 degrees and scaled 2; Turret one unit ahead of it, turned 90 more; Cannon
// one unit ahead of the turret.
class Chain : public Transforms {
public:
    Chain() {
        hull.setLocalPlacement({10, 0, 0}, yaw(90));
        hull.setLocalScale({2, 2, 2});
        turret.setLocalPlacement({0, 0, 1}, yaw(90));
        cannon.setLocalPosition({0, 0, 1});
    }
    // The order of these three matters, as each object takes the address of the one before it as
    // its parent. They exist before the constructor body places them.
    Transform& hull = make("Hull");
    Transform& turret = make("Turret", &hull);
    Transform& cannon = make("Cannon", &turret);
};

TEST_F(Chain, WorldPlacementComposesRotationAndScaleDownTheChain) {
    // The turret's local (0, 0, 1) is scaled by the hull to (0, 0, 2), turned to (2, 0, 0) and
    // added to (10, 0, 0).
    EXPECT_TRUE(near(turret.position(), {12, 0, 0}));
    EXPECT_TRUE(same(turret.rotation(), yaw(180)));
    EXPECT_TRUE(near(turret.forward(), Vec3::back()));
    // The two turns add up to 180 degrees and the hull's scale still applies, so the cannon's (0,
    // 0, 1) becomes (0, 0, -2) from the turret at (12, 0, 0).
    EXPECT_TRUE(near(cannon.position(), {12, 0, -2}));
    EXPECT_TRUE(same(cannon.rotation(), yaw(180)));
    EXPECT_TRUE(near(cannon.lossyScale(), {2, 2, 2}));
    // The way back: (12, 0, -2) less the hull's position is (2, 0, -2), turned back by 90 degrees
    // (2, 0, 2), and divided by the scale (1, 0, 1).
    EXPECT_TRUE(near(hull.inverseTransformPoint(cannon.position()), {1, 0, 1}));
    EXPECT_TRUE(near(hull.transformDirection(Vec3::forward()), Vec3::right())) << "directions ignore scale";
    EXPECT_TRUE(near(hull.transformVector(Vec3::forward()), {2, 0, 0}));
}

// World placement is cached; every change above an object must reach it, whichever parts were read since.
TEST_F(Chain, MovingAnAncestorMovesTheCachedPlacementBelowIt) {
    // This read fills the cache all the way down. Without it the later values would be computed
    // for the first time, and a stale cache would go unnoticed.
    ASSERT_TRUE(near(cannon.position(), {12, 0, -2}));
    hull.setPosition({0, 0, 0});
    EXPECT_TRUE(near(hull.position(), {0, 0, 0})); // reads the top only
    // The hull has just been read while the objects below it have not been since the move. This
    // second change must still reach them.
    hull.setLocalRotation(Quat::identity());
    // With the hull at the origin and unturned, the turret is at (0, 0, 2). Its own 90 degrees
    // send the cannon's scaled offset to (2, 0, 0), which gives (2, 0, 2).
    EXPECT_TRUE(near(cannon.position(), {2, 0, 2}));

    turret.setLocalRotation(Quat::identity());
    EXPECT_TRUE(near(cannon.position(), {0, 0, 4}));
    EXPECT_TRUE(near(cannon.forward(), Vec3::forward()));

    cannon.setPosition({0, 5, 0});
    EXPECT_TRUE(near(cannon.position(), {0, 5, 0}));
    // The turret is at (0, 0, 2) with scale 2 and no rotation, so the world position gives (0, 5,
    // -2) / 2 = (0, 2.5, -1).
    EXPECT_TRUE(near(cannon.localPosition(), {0, 2.5f, -1}));
    cannon.setRotation(yaw(45));
    EXPECT_TRUE(same(cannon.rotation(), yaw(45)));
}

TEST_F(Transforms, SetParentKeepsWorldOrLocalPlacement) {
    struct Case {
        const char* what;
        bool keepWorld;
        Vec3 position; // world, after
        Quat rotation; // world, after
        Vec3 lossyScale;
    };
    // Keeping the local placement, (1, 2, 3) is doubled to (2, 4, 6), turned by the base to (6, 4,
    // -2) and moved by 10 to (16, 4, -2). The rotation is 90 + 30 degrees.
    const Case cases[] = {
        {"keeping the world placement", true, {1, 2, 3}, yaw(30), {1, 1, 1}},
        {"keeping the local placement", false, {16, 4, -2}, yaw(120), {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case adds its own three objects to the same scene and leaves them there, so the
        // checks go through references and not through names.
        Transform& base = make("Base");
        base.setLocalPlacement({10, 0, 0}, yaw(90));
        base.setLocalScale({2, 2, 2});
        Transform& shell = make("Shell");
        shell.setLocalPlacement({1, 2, 3}, yaw(30));
        Transform& fuse = make("Fuse", &shell);
        fuse.setLocalPosition({0, 0, 1});
        // Taken before the move, as the measure for the child. It stays the same when the world
        // placement is kept; otherwise it is turned by the base's 90 degrees and doubled.
        const Vec3 fuseOffset = fuse.position() - shell.position();

        ASSERT_TRUE(shell.setParent(&base, c.keepWorld));
        EXPECT_EQ(shell.parent(), &base);
        EXPECT_EQ(childNames(base), (std::vector<std::string>{"Shell"}));
        EXPECT_TRUE(near(shell.position(), c.position));
        EXPECT_TRUE(same(shell.rotation(), c.rotation));
        EXPECT_TRUE(near(shell.lossyScale(), c.lossyScale));
        const float grow = c.keepWorld ? 1.0f : 2.0f;
        EXPECT_TRUE(
            near(fuse.position() - shell.position(), c.keepWorld ? fuseOffset : yaw(90) * fuseOffset * grow))
            << "the child goes along";

        // And back to the top level, keeping the world placement.
        const Vec3 world = shell.position();
        ASSERT_TRUE(shell.setParent(nullptr));
        EXPECT_EQ(shell.parent(), nullptr);
        // An object moved to the top level goes behind the roots already there.
        EXPECT_EQ(scene.roots().back(), &shell);
        EXPECT_TRUE(near(shell.position(), world));
        // Without a parent, local and world position are the same thing.
        EXPECT_TRUE(near(shell.localPosition(), world));
    }
}

TEST_F(Transforms, FindFollowsAPathOfChildNames) {
    Transform& tank = make("Tank");
    Transform& hull = make("Hull", &tank);
    Transform& turret = make("Turret", &hull);
    Transform& cannon = make("Cannon", &turret);
    Transform& dead = make("Wheel", &hull);
    Transform& wheel = make("Wheel", &hull);
    // The destroyed wheel was the earlier of two siblings with one name, so finding "Hull/Wheel"
    // proves that the search no longer meets it. `dead` must not be used from here on.
    scene.destroyNow(dead.node());
    struct Case {
        const char* path;
        Transform* found;
    };
    // An empty path gives the object itself. The misses skip a level, start at a grandchild, go
    // past the last object, or give only part of a name: each path segment must match a direct
    // child in full.
    for (const Case c : {Case{"Hull/Turret/Cannon", &cannon}, Case{"Hull", &hull}, Case{"", &tank},
                         Case{"Hull/Wheel", &wheel}, Case{"Hull/Cannon", nullptr}, Case{"Turret", nullptr},
                         Case{"Hull/Turret/Cannon/Breech", nullptr}, Case{"Hull/Turre", nullptr}}) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(tank.find(c.path), c.found);
        EXPECT_EQ(tank.node().findChild(c.path), c.found ? &c.found->node() : nullptr);
    }
}

TEST_F(Transforms, SiblingOrderCanBeChangedAndDrivesTreeOrder) {
    Transform& tank = make("Tank");
    Transform& a = make("A", &tank);
    make("B", &tank);
    Transform& c = make("C", &tank);
    EXPECT_EQ(c.siblingIndex(), 2);

    c.setSiblingIndex(0);
    EXPECT_EQ(childNames(tank), (std::vector<std::string>{"C", "A", "B"}));
    // An index past the end is clamped to the last place, here 2, and a negative one to 0. The
    // other children keep their order among themselves.
    a.setSiblingIndex(99);
    EXPECT_EQ(childNames(tank), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(a.siblingIndex(), 2);
    a.setSiblingIndex(-5);
    EXPECT_EQ(childNames(tank), (std::vector<std::string>{"A", "C", "B"}));

    std::vector<std::string> visited;
    // visit() calls the object first and then its children in sibling order, so the reordering
    // above shows in the result.
    tank.node().visit([&](Node& n) { visited.push_back(n.name()); });
    EXPECT_EQ(visited, (std::vector<std::string>{"Tank", "A", "C", "B"}));
    EXPECT_EQ(tank.siblingIndex(), 0) << "top-level objects are in creation order";
    EXPECT_EQ(make("Other").siblingIndex(), 1);
}

TEST_F(Transforms, ReparentingThatWouldMakeACycleIsRefused) {
    Transform& top = make("Top");
    Transform& mid = make("Mid", &top);
    Transform& leaf = make("Leaf", &mid);
    // A scene made apart from the runtime, so that `foreign` belongs to a different scene than the
    // objects to be moved.
    Scene other(nullptr, "Template");
    Transform& foreign = other.createNode("Foreign").transform();
    struct Case {
        const char* what;
        Transform& moved;
        Transform* parent;
    };
    const Case cases[] = {
        {"under its own child", top, &mid},
        {"under its grandchild", top, &leaf},
        {"under itself", mid, &mid},
        {"into another scene", mid, &foreign},
    };
    // The cases share one tree, which works because a refused move must change nothing. The whole
    // structure is therefore compared after every attempt, including both scenes' sides of the
    // foreign one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(c.moved.setParent(c.parent));
        EXPECT_EQ(top.parent(), nullptr);
        EXPECT_EQ(mid.parent(), &top);
        EXPECT_EQ(leaf.parent(), &mid);
        EXPECT_EQ(childNames(top), (std::vector<std::string>{"Mid"}));
        EXPECT_EQ(scene.roots(), (std::vector<Transform*>{&top}));
        EXPECT_TRUE(foreign.children().empty());
    }
    EXPECT_TRUE(leaf.setParent(&top)) << "moving up the same tree is fine";
    // The moved leaf is appended after the existing child, not put in front of it.
    EXPECT_EQ(childNames(top), (std::vector<std::string>{"Mid", "Leaf"}));
}

} // namespace
} // namespace Brackenfold::Engine
