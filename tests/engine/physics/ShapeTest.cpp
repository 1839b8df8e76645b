// Collider shapes: each kind's size as it rests on the ground, the object's scale, changes at run time
// (radius, centre, enabled, trigger) and members that follow their objects under a body.

#include "PhysicsFixture.h"

#include <functional>

namespace Brackenfold::Engine::Testing {
namespace {

using Shapes = PhysicsFixture;

std::shared_ptr<Mesh> unitCube() {
    auto mesh = std::make_shared<Mesh>();
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f})
                mesh->vertices.push_back({x, y, z});
    return mesh;
}

// Dropped from a little height onto flat ground, each settles with its object's origin at the height its
// size predicts.
TEST_F(Shapes, EachKindRestsAtTheHeightOfItsSize) {
    struct Case {
        const char* name;
        std::function<void(Node&)> build;
        float restHeight, tolerance;
    } cases[] = {
        {"sphere", [&](Node& n) { shapeOn<SphereShape>(n).setRadius(0.4f); }, 0.4f, 0.01f},
        {"box",
         [&](Node& n) {
             shapeOn<BoxShape>(n).setSize({1, 2, 1});
         },
         1.0f, 0.01f},
        {"upright capsule",
         [&](Node& n) {
             auto& c = shapeOn<CapsuleShape>(n);
             c.setRadius(0.3f);
             c.setHeight(2);
         },
         1.0f, 0.01f},
        {"lying capsule",
         [&](Node& n) {
             auto& c = shapeOn<CapsuleShape>(n);
             c.setRadius(0.3f);
             c.setAxis(0);
         },
         0.3f, 0.01f},
        {"convex cube", [&](Node& n) { shapeOn<ConvexShape>(n).setMesh(unitCube()); }, 0.5f, 0.02f},
        {"scaled sphere",
         [&](Node& n) {
             n.transform().setLocalScale({2, 2, 2});
             shapeOn<SphereShape>(n).setRadius(0.4f);
         },
         0.8f, 0.01f},
        {"offset box",
         [&](Node& n) {
             auto& b = shapeOn<BoxShape>(n);
             b.setCentre({0, -1, 0});
         },
         1.5f, 0.01f},
    };
    world().setGravity({0, -10, 0});
    groundMesh(50);
    float x = -30;
    std::vector<std::pair<const Case*, Body*>> dropped;
    for (const Case& c : cases) {
        Node& n = object(c.name, {x, c.restHeight + 0.3f, 0});
        x += 8;
        c.build(n);
        Body& b = bodyOn(n, 5);
        b.setLocks(LockTurn); // a capsule standing on end would topple in the end
        dropped.push_back({&c, &b});
    }
    steps(120);
    for (const auto& [c, b] : dropped) {
        SCOPED_TRACE(c->name);
        EXPECT_NEAR(b->position().y, c->restHeight, c->tolerance);
        EXPECT_LT(length(b->velocity()), 0.01f);
    }
}

// A ball resting on the ground changes after it has come to rest; the next steps show the change.
TEST_F(Shapes, ChangesAtRunTimeTakeEffectInTheNextSteps) {
    struct Case {
        const char* name;
        std::function<void(SphereShape&)> change;
        float restHeight; // below -1: fell through the ground
    } cases[] = {
        {"smaller radius", [](SphereShape& s) { s.setRadius(0.3f); }, 0.3f},
        {"larger radius", [](SphereShape& s) { s.setRadius(0.7f); }, 0.7f},
        {"centre raised",
         [](SphereShape& s) {
             s.setCentre({0, 0.2f, 0});
         },
         0.3f},
        {"disabled", [](SphereShape& s) { s.setEnabled(false); }, -2},
        {"made a trigger", [](SphereShape& s) { s.setTrigger(true); }, -2},
        {"object deactivated and back",
         [](SphereShape& s) {
             s.node().setActive(false);
             s.node().setActive(true);
         },
         0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt.newScene(c.name);
        scene = rt.scene();
        world().setGravity({0, -10, 0});
        wall("Ground", {0, -0.5f, 0}, {10, 1, 10});
        Node& holder = object("Holder", {0, 0.5f, 0});
        Body& b = bodyOn(holder, 2);
        SphereShape& s = shapeOn<SphereShape>(object("Wheel", {0, 0.5f, 0}, &holder));
        steps(30);
        ASSERT_NEAR(b.position().y, 0.5f, 0.01f);
        c.change(s);
        steps(60);
        if (c.restHeight < -1)
            EXPECT_LT(b.position().y, -1);
        else
            EXPECT_NEAR(b.position().y, c.restHeight, 0.01f);
    }
}

// A turret's collider swings round under its hull: queries and contacts see it where its object now is.
TEST_F(Shapes, MembersFollowTheirObjectsUnderTheBody) {
    Node& hull = object("Hull", {0, 0, 0});
    shapeOn<BoxShape>(hull);
    Body& b = bodyOn(hull, 100);
    b.setUseGravity(false);
    Node& pivot = object("Pivot", {0, 0, 0}, &hull);
    Node& barrel = object("Barrel", {0, 0, 3}, &pivot);
    shapeOn<BoxShape>(barrel, 13).setSize({0.5f, 0.5f, 2});
    steps(1);
    QueryHit hit;
    ASSERT_TRUE(world().castRay({0, 5, 3}, Vec3::down(), 10, hit, 1u << 13));
    EXPECT_EQ(hit.collider->node().name(), "Barrel");

    pivot.transform().setLocalRotation(Quat::angleAxis(90, Vec3::up())); // the barrel now points right
    steps(1);
    EXPECT_FALSE(world().castRay({0, 5, 3}, Vec3::down(), 10, hit, 1u << 13));
    ASSERT_TRUE(world().castRay({3, 5, 0}, Vec3::down(), 10, hit, 1u << 13));
    EXPECT_NEAR(hit.distance, 4.75f, 1e-3f);
    EXPECT_NEAR(b.position().x, 0, 1e-6f); // moving a member does not push its own body
}

// A collider moved under another body (a turret blown off onto a wreck) belongs to the new body once the
// world hears of the new parent; its old body loses it.
TEST_F(Shapes, ColliderMovesToTheBodyOfItsNewParent) {
    Node& first = object("First", {0, 0, 0});
    shapeOn<BoxShape>(first);
    Body& a = bodyOn(first);
    Node& second = object("Second", {10, 0, 0});
    Body& b = bodyOn(second);
    Node& turret = object("Turret", {0, 0, 2}, &first);
    BoxShape& part = shapeOn<BoxShape>(turret);
    steps(1);
    EXPECT_EQ(part.attachedBody(), &a);
    EXPECT_NEAR(a.centreOfMass().z, 1, 1e-3f);

    turret.transform().setParent(&second.transform());
    world().hierarchyChanged(turret);
    steps(1);
    EXPECT_EQ(part.attachedBody(), &b);
    EXPECT_NEAR(a.centreOfMass().z, 0, 1e-3f);
    EXPECT_TRUE(approxEqual(b.worldCentreOfMass(), Vec3{0, 0, 2}, 1e-3f));

    // Removing the new body hands the collider on to static geometry: it stays where it is.
    b.setEnabled(false);
    EXPECT_EQ(part.attachedBody(), nullptr);
    QueryHit hit;
    ASSERT_TRUE(world().castRay({0, 5, 2}, Vec3::down(), 10, hit));
    EXPECT_EQ(&hit.collider->node(), &turret);
}

// A collider straight under its body follows its own local placement and centre, also when only those change.
TEST_F(Shapes, DirectMemberFollowsItsLocalPlacement) {
    Node& hull = object("Hull", {0, 0, 0});
    shapeOn<BoxShape>(hull);
    Body& b = bodyOn(hull, 100);
    b.setUseGravity(false);
    Node& barrel = object("Barrel", {0, 0, 3}, &hull);
    BoxShape& s = shapeOn<BoxShape>(barrel, 13);
    s.setSize({0.5f, 0.5f, 2});
    steps(2);
    QueryHit hit;
    ASSERT_TRUE(world().castRay({0, 5, 3}, Vec3::down(), 10, hit, 1u << 13));
    barrel.transform().setLocalPosition({3, 0, 0});
    steps(1);
    EXPECT_FALSE(world().castRay({0, 5, 3}, Vec3::down(), 10, hit, 1u << 13));
    ASSERT_TRUE(world().castRay({3, 5, 0}, Vec3::down(), 10, hit, 1u << 13));
    barrel.transform().setLocalRotation(Quat::angleAxis(90, Vec3::up()));
    steps(1);
    EXPECT_FALSE(world().castRay({3, 5, 0.9f}, Vec3::down(), 10, hit, 1u << 13));
    ASSERT_TRUE(world().castRay({3.9f, 5, 0}, Vec3::down(), 10, hit, 1u << 13));
    EXPECT_FALSE(world().castRay({4.5f, 5, 0}, Vec3::down(), 10, hit, 1u << 13));
    s.setCentre({0, 0, 1}); // local +Z turned to world +X
    steps(1);
    ASSERT_TRUE(world().castRay({4.9f, 5, 0}, Vec3::down(), 10, hit, 1u << 13));
    EXPECT_FALSE(world().castRay({2.2f, 5, 0}, Vec3::down(), 10, hit, 1u << 13));
}

} // namespace
} // namespace Brackenfold::Engine::Testing
