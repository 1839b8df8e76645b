// Ray casts, sphere casts and sphere overlaps: layer masks tested per collider, triggers never seen.

#include "PhysicsFixture.h"

namespace Brackenfold::Engine::Testing {
namespace {

constexpr std::uint32_t bit(int layer) {
    return 1u << layer;
}

// Along +Z from the origin: a trigger at z = 2, a wall (layer 20) whose face is at z = 4.5, then a body
// with two members, armour (layer 13) facing at z = 7.5 and the hull (layer 11) behind it at z = 9.5.
class Queries : public PhysicsFixture {
protected:
    Queries() {
        wall("Gate", {0, 0, 2}, {3, 3, 1}).setTrigger(true);
        wall("Wall", {0, 0, 5}, {3, 3, 1}, 20);
        Node& hull = object("Hull", {0, 0, 10});
        shapeOn<BoxShape>(hull, 11);
        shapeOn<BoxShape>(object("Armour", {0, 0, 8}, &hull), 13);
        bodyOn(hull, 100).setUseGravity(false);
    }
};

TEST_F(Queries, RayFindsTheFirstColliderTheMaskAllows) {
    struct Case {
        std::uint32_t mask;
        float reach;
        const char* expected; // nullptr: no hit
        float distance;
    } cases[] = {
        {kAllLayers, 100, "Wall", 4.5f},
        {~bit(20), 100, "Armour", 7.5f},
        {~(bit(20) | bit(13)), 100, "Hull", 9.5f}, // per member inside the compound
        {bit(0), 100, nullptr, 0},                 // the trigger on layer 0 is never hit
        {kAllLayers, 4, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mask " << std::hex << c.mask << " reach " << c.reach);
        QueryHit hit;
        const bool found = world().castRay({0, 0, 0}, {0, 0, 2}, c.reach, hit, c.mask);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->node().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
        EXPECT_TRUE(approxEqual(hit.point, Vec3{0, 0, c.distance}, 1e-3f));
        EXPECT_TRUE(approxEqual(hit.normal, Vec3::back(), 1e-3f));
    }
}

TEST_F(Queries, RaysSeeWhereBodiesAreAfterTheStep) {
    Body& hull = *scene->find("Hull")->get<Body>();
    hull.setVelocity({0, 0, -60}); // one metre towards the origin per step
    steps(1);
    QueryHit hit;
    ASSERT_TRUE(world().castRay({0, 0, 0}, Vec3::forward(), 100, hit, bit(13)));
    EXPECT_NEAR(hit.distance, 6.5f, 1e-3f);
    EXPECT_FALSE(world().castRay({0, 0, 0}, {}, 100, hit)); // no direction, no hit
}

TEST_F(Queries, LineCastFindsTheFirstColliderBetweenTwoPoints) {
    struct Case {
        Vec3 from, to;
        std::uint32_t mask;
        const char* expected; // nullptr: no hit
        float distance;       // from `from`
    } cases[] = {
        {{0, 0, 0}, {0, 0, 20}, kAllLayers, "Wall", 4.5f},
        {{0, 0, 0}, {0, 0, 4}, kAllLayers, nullptr, 0}, // ends before the wall (the trigger is not hit)
        {{0, 0, 0}, {0, 0, 20}, ~bit(20), "Armour", 7.5f},
        {{0, 0, 20}, {0, 0, 0}, kAllLayers, "Hull", 9.5f},  // from the far side
        {{0, 0, 20}, {0, 0, 0}, ~bit(11), "Armour", 11.5f}, // the hull's member left out: its armour
        {{0, 0, 1}, {0, 0, 1}, kAllLayers, nullptr, 0},     // no length
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "to " << c.to.z << " mask " << std::hex << c.mask);
        QueryHit hit;
        const bool found = world().castLine(c.from, c.to, hit, c.mask);
        ASSERT_EQ(found, c.expected != nullptr);
        if (!found) continue;
        EXPECT_EQ(hit.collider->node().name(), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
}

TEST_F(Queries, SphereCastStopsWhereTheSphereFirstTouches) {
    QueryHit hit;
    ASSERT_TRUE(world().castSphere({0, 0, 0}, 0.5f, Vec3::forward(), 100, hit));
    EXPECT_EQ(hit.collider->node().name(), "Wall");
    EXPECT_NEAR(hit.distance, 4.0f, 0.01f);
    EXPECT_NEAR(hit.point.z, 4.5f, 0.01f);
    EXPECT_TRUE(approxEqual(hit.normal, Vec3::back(), 1e-2f));

    ASSERT_TRUE(world().castSphere({0, 0, 0}, 0.5f, Vec3::forward(), 100, hit, ~bit(20)));
    EXPECT_EQ(hit.collider->node().name(), "Armour");
    EXPECT_NEAR(hit.distance, 7.0f, 0.01f);
    // Passing beside the wall: 1.5 m half width plus 0.5 m radius is just clear at x = 2.1.
    EXPECT_FALSE(world().castSphere({2.1f, 0, 0}, 0.5f, Vec3::forward(), 6, hit, bit(20)));
}

TEST_F(Queries, OverlapFindsEachTouchingColliderOnceInEnablingOrder) {
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found)
            out.push_back(c->node().name());
        return out;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(names(world().collidersInSphere({0, 0, 2}, 1)), Names{}); // only the trigger there
    EXPECT_EQ(names(world().collidersInSphere({0, 0, 7}, 3)), (Names{"Wall", "Hull", "Armour"}));
    EXPECT_EQ(names(world().collidersInSphere({0, 0, 7}, 3, ~bit(11))), (Names{"Wall", "Armour"}));
    EXPECT_EQ(names(world().collidersInSphere({0, 0, 7}, 0.2f)), Names{});
}

} // namespace
} // namespace Brackenfold::Engine::Testing
