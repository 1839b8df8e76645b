// Contacts: resting and sleeping on level geometry, the layer table (also inside one compound), trigger
// enter/stay/exit, what the collision-entered call reports, and the order the contact calls come in.

#include "PhysicsFixture.h"
#include "engine/physics/Joint.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace Brackenfold::Engine::Testing {
namespace {

using Contacts = PhysicsFixture;

int hitsFrom(const ContactProbe& p, const std::string& otherName) {
    return static_cast<int>(std::count(p.journal.begin(), p.journal.end(), "hit:" + otherName));
}

TEST_F(Contacts, BoxSettlesOnTriangleMeshGroundAndSleeps) {
    world().setGravity({0, -9.81f, 0});
    groundMesh(20);
    Node& n = object("Crate", {0.3f, 1.5f, -0.2f});
    n.transform().setEulerAngles({0, 30, 0});
    shapeOn<BoxShape>(n);
    Body& crate = bodyOn(n, 50);
    steps(60 * 5);
    EXPECT_NEAR(crate.position().y, 0.5f, 0.02f);
    EXPECT_NEAR(crate.position().x, 0.3f, 0.01f);
    EXPECT_LT(length(crate.velocity()), 1e-3f);
    EXPECT_NEAR(angleBetween(crate.node().transform().up(), Vec3::up()), 0, 0.5f);
    EXPECT_TRUE(crate.isSleeping());

    // Asleep it stays put; a write wakes it.
    const Vec3 before = crate.position();
    steps(30);
    EXPECT_EQ(crate.position(), before);
    crate.setVelocity({1, 0, 0});
    EXPECT_FALSE(crate.isSleeping());
    steps(2);
    EXPECT_GT(crate.position().x, before.x);
}

// Ball B falls onto ball A, which rests on the ground. With A's and B's layers ignored, B passes through A
// and lands on the ground, and neither hears of the other.
TEST_F(Contacts, IgnoredLayerPairsNeitherTouchNorReport) {
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "ignored" : "colliding");
        rt.newScene("Stack");
        scene = rt.scene();
        world().setGravity({0, -10, 0});
        if (ignored) world().layers().ignore(8, 9);
        wall("Ground", {0, -0.5f, 0}, {10, 1, 10});
        Body& a = ball("A", {0, 0.5f, 0}, 0.5f, 1, 8);
        Body& b = ball("B", {0, 3, 0}, 0.5f, 1, 9);
        ContactProbe& pa = *a.node().add<ContactProbe>();
        ContactProbe& pb = *b.node().add<ContactProbe>();
        steps(120);
        EXPECT_NEAR(b.position().y, ignored ? 0.5f : 1.5f, 0.05f);
        EXPECT_EQ(hitsFrom(pa, "B"), ignored ? 0 : 1);
        EXPECT_EQ(hitsFrom(pb, "A"), ignored ? 0 : 1);
        EXPECT_EQ(hitsFrom(pb, "Ground"), ignored ? 1 : 0);
    }
}

// One body, two members: the left sphere on layer 11, the right one on layer 13, which ignores the ground's
// layer. The left member lands on the ground, the right one sinks through it.
TEST_F(Contacts, LayerTableFiltersEachColliderInsideOneBody) {
    world().setGravity({0, -10, 0});
    world().layers().ignore(13, 0);
    wall("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Node& root = object("Tank", {0, 1, 0});
    root.setLayer(11);
    Node& left = object("Left", {-1, 1, 0}, &root);
    Node& right = object("Right", {1, 1, 0}, &root);
    shapeOn<SphereShape>(left, 11).setRadius(0.4f);
    shapeOn<SphereShape>(right, 13).setRadius(0.4f);
    Body& b = bodyOn(root, 10);
    ContactProbe& onBody = *root.add<ContactProbe>();
    ContactProbe& onLeft = *left.add<ContactProbe>();
    ContactProbe& onRight = *right.add<ContactProbe>();
    // It tips over the left member and swings below the ground like a pendulum hung from that contact.
    float lowestLeft = 10, lowestRight = 10;
    for (int i = 0; i < 90; ++i) {
        steps(1);
        lowestLeft = std::min(lowestLeft, left.transform().position().y);
        lowestRight = std::min(lowestRight, right.transform().position().y);
    }
    EXPECT_GT(lowestLeft, 0.35f);
    EXPECT_LT(lowestRight, -1.0f);
    EXPECT_GE(hitsFrom(onLeft, "Ground"), 1);
    EXPECT_EQ(hitsFrom(onRight, "Ground"), 0);
    // The body's object hears of its members' collisions, and only of the left one's.
    ASSERT_FALSE(onBody.collisions.empty());
    for (const Collision& c : onBody.collisions)
        EXPECT_EQ(&c.ownCollider->node(), &left);
    EXPECT_EQ(right.get<SphereShape>()->attachedBody(), &b);
    EXPECT_EQ(scene->find("Ground")->get<BoxShape>()->attachedBody(), nullptr);
}

// Writes its contact calls into a journal that every probe of a test shares, as "<name>:<call>", and may
// do something to the scene at its first call.
class OrderProbe : public Component, public ContactListener {
    OAKRUN_COMPONENT(OrderProbe, Component)
public:
    std::string name;
    std::vector<std::string>* journal = nullptr;
    std::function<void()> atFirstCall;

    void onTriggerEntered(Collider& other) override { note("enter:" + other.node().name()); }
    void onCollisionEntered(const Collision& c) override { note("hit:" + c.collider->node().name()); }
    void onJointBroken(float) override { note("broken"); }

private:
    void note(const std::string& call) {
        journal->push_back(name + ":" + call);
        if (const std::function<void()> act = std::move(atFirstCall)) {
            atFirstCall = nullptr;
            act();
        }
    }
};

// In one step: a cart's bumper (a collider on a child of the cart's body) lands on the ground, a hanging
// block inside a trigger zone breaks its joint. The calls come pair by pair in the order the colliders were
// enabled (ground, zone, bumper, block), each side's collider object and then its body's object, the broken
// joint after every contact call; a component disabled or an object destroyed by an earlier call in the
// same step misses its call.
TEST_F(Contacts, CallsComeByPairInEnablingOrderEachObjectThenItsBodysAndSkipWhatWentMeanwhile) {
    struct Case {
        const char* what;
        std::function<void(Scene&, OrderProbe& ground, OrderProbe& zone, OrderProbe& bumper1,
                           OrderProbe& bumper2, Joint& joint)>
            arrange;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"as they come",
         [](Scene&, OrderProbe&, OrderProbe&, OrderProbe&, OrderProbe&, Joint&) {},
         {"Ground:hit:Bumper", "Bumper1:hit:Ground", "Bumper2:hit:Ground", "Cart:hit:Ground",
          "Zone:enter:Block", "Block:enter:Zone", "Block:broken"}},
        {"the first bumper probe disables the second",
         [](Scene&, OrderProbe&, OrderProbe&, OrderProbe& bumper1, OrderProbe& bumper2, Joint&) {
             bumper1.atFirstCall = [&bumper2] { bumper2.setEnabled(false); };
         },
         {"Ground:hit:Bumper", "Bumper1:hit:Ground", "Cart:hit:Ground", "Zone:enter:Block",
          "Block:enter:Zone", "Block:broken"}},
        {"the ground's probe destroys the bumper",
         [](Scene& s, OrderProbe& ground, OrderProbe&, OrderProbe& bumper1, OrderProbe&, Joint&) {
             ground.atFirstCall = [&s, &bumper1] { s.destroyNow(bumper1.node()); };
         },
         {"Ground:hit:Bumper", "Zone:enter:Block", "Block:enter:Zone", "Block:broken"}},
        {"the zone's probe destroys the joint",
         [](Scene& s, OrderProbe&, OrderProbe& zone, OrderProbe&, OrderProbe&, Joint& joint) {
             zone.atFirstCall = [&s, &joint] { s.destroyNow(joint); };
         },
         {"Ground:hit:Bumper", "Bumper1:hit:Ground", "Bumper2:hit:Ground", "Cart:hit:Ground",
          "Zone:enter:Block", "Block:enter:Zone"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.newScene("Order");
        scene = rt.scene();
        world().setGravity({0, -10, 0});
        std::vector<std::string> journal;
        auto probe = [&journal](Node& n, const std::string& name) -> OrderProbe& {
            OrderProbe& p = *n.add<OrderProbe>();
            p.name = name;
            p.journal = &journal;
            return p;
        };
        OrderProbe& ground = probe(wall("Ground", {0, -0.5f, 0}, {10, 1, 10}).node(), "Ground");
        BoxShape& zoneBox = wall("Zone", {50, 5, 0}, {4, 4, 4});
        zoneBox.setTrigger(true);
        OrderProbe& zone = probe(zoneBox.node(), "Zone");
        Node& cart = object("Cart", {0, 0.5f, 0});
        bodyOn(cart, 10);
        probe(cart, "Cart");
        Node& bumper = object("Bumper", {0, 0.5f, 0}, &cart);
        shapeOn<BoxShape>(bumper).setSize({1, 1, 1});
        OrderProbe& bumper1 = probe(bumper, "Bumper1");
        OrderProbe& bumper2 = probe(bumper, "Bumper2");
        Node& block = object("Block", {50, 5, 0});
        shapeOn<BoxShape>(block).setSize({1, 1, 1});
        bodyOn(block, 1);
        probe(block, "Block");
        FixedJoint& joint = *block.add<FixedJoint>();
        joint.breakForce = 1; // the block weighs 10 N
        c.arrange(*scene, ground, zone, bumper1, bumper2, joint);
        steps(1);
        EXPECT_EQ(journal, c.expected);
    }
}

// A ball crosses a static trigger box (2 m tall) at 6 m/s: 2.5 m of overlap, 25 steps. A trigger pushes
// nothing; both sides hear of the overlap; an ignored layer pair hears nothing.
TEST_F(Contacts, TriggerReportsEnterEveryStayAndExit) {
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "ignored" : "colliding");
        rt.newScene("Gate");
        scene = rt.scene();
        world().setGravity({0, 0, 0});
        if (ignored) world().layers().ignore(14, 9);
        BoxShape& gate = wall("Gate", {0, 0, 0}, {2, 2, 2}, 14);
        gate.setTrigger(true);
        Body& b = ball("Shell", {0, 3, 0}, 0.25f, 1, 9);
        b.setVelocity({0, -6, 0});
        ContactProbe& onGate = *gate.node().add<ContactProbe>();
        ContactProbe& onShell = *b.node().add<ContactProbe>();
        steps(70);
        EXPECT_NEAR(b.velocity().y, -6, 1e-4f);
        for (const ContactProbe* p : {&onGate, &onShell}) {
            if (ignored) {
                EXPECT_TRUE(p->journal.empty());
                continue;
            }
            EXPECT_EQ(p->entered, 1);
            EXPECT_EQ(p->left, 1);
            EXPECT_NEAR(p->staying, 24, 1);
            EXPECT_TRUE(p->collisions.empty());
            ASSERT_FALSE(p->journal.empty());
            EXPECT_EQ(p->journal.front().rfind("enter:", 0), 0u);
            EXPECT_EQ(p->journal.back().rfind("leave:", 0), 0u);
        }
        if (!ignored) {
            EXPECT_EQ(onGate.journal.front(), "enter:Shell");
            EXPECT_EQ(onShell.journal.front(), "enter:Gate");
        }
    }
}

// A trigger on a body moves with it and reports what it sweeps through: static geometry and a static
// trigger. The static trigger and the static geometry it overlaps never report each other.
TEST_F(Contacts, TriggerOnABodyMovesWithItAndNeedsABodyOnOneSide) {
    wall("Post", {5, 0, 0}, {1, 1, 1});
    BoxShape& zone = wall("Zone", {5, 0, 0}, {3, 3, 3});
    zone.setTrigger(true);
    ContactProbe& onZone = *zone.node().add<ContactProbe>();
    ContactProbe& onPost = *scene->find("Post")->add<ContactProbe>();

    Node& car = object("Car", {0, 3, 0}); // its box rides clear above the post and the zone
    shapeOn<BoxShape>(car).setSize({0.5f, 0.5f, 0.5f});
    Body& b = bodyOn(car);
    Node& sensorNode = object("Sensor", {0, 0, 0}, &car);
    SphereShape& sensor = shapeOn<SphereShape>(sensorNode);
    sensor.setTrigger(true);
    sensor.setRadius(0.3f);
    ContactProbe& onSensor = *sensorNode.add<ContactProbe>();
    b.setVelocity({3, 0, 0});
    steps(60);
    EXPECT_NEAR(sensorNode.transform().position().x, 3, 1e-3f);
    steps(90); // on to x = 7.5, past both
    EXPECT_NEAR(b.velocity().x, 3, 1e-4f);
    const std::vector<std::string> expected = {"enter:Zone", "enter:Post", "leave:Post", "leave:Zone"};
    std::vector<std::string> changes;
    for (const std::string& line : onSensor.journal)
        if (line.rfind("stay:", 0) != 0) changes.push_back(line);
    EXPECT_EQ(changes, expected);
    EXPECT_EQ(onZone.entered, 1);
    EXPECT_EQ(onZone.journal.front(), "enter:Sensor");
    EXPECT_EQ(onPost.entered, 1);
    EXPECT_EQ(std::count(onZone.journal.begin(), onZone.journal.end(), "enter:Post"), 0);
}

// The relative velocity is measured before the solver acts on the new contact; the normal points from the
// other collider towards the receiver. The body's object hears of a collision of its member on a child.
TEST_F(Contacts, CollisionEnteredReportsVelocityBeforeTheSolveAndTheNormal) {
    wall("Ground", {0, -0.5f, 0}, {10, 1, 10});
    Body& falling = ball("Falling", {0, 1, 0}, 0.5f);
    falling.setVelocity({0, -5, 0});
    ContactProbe& onFalling = *falling.node().add<ContactProbe>();
    ContactProbe& onGround = *scene->find("Ground")->add<ContactProbe>();

    Node& aNode = object("A", {-3, 3, 0});
    Body& a = bodyOn(aNode);
    Node& aMember = object("AMember", {-3, 3, 0}, &aNode);
    shapeOn<SphereShape>(aMember).setRadius(0.5f);
    a.setVelocity({4, 0, 0});
    Body& bBall = ball("B", {1, 3, 0});
    bBall.setVelocity({-2, 0, 0});
    ContactProbe& onA = *aNode.add<ContactProbe>();
    ContactProbe& onAMember = *aMember.add<ContactProbe>();
    ContactProbe& onB = *bBall.node().add<ContactProbe>();
    steps(40);

    ASSERT_EQ(onFalling.collisions.size(), 1u);
    const Collision& down = onFalling.collisions.front();
    EXPECT_TRUE(approxEqual(down.relativeVelocity, Vec3{0, -5, 0}, 1e-3f));
    EXPECT_TRUE(approxEqual(down.normal, Vec3::up(), 1e-3f));
    EXPECT_NEAR(down.point.y, 0, 0.05f);
    EXPECT_EQ(down.body, nullptr);
    ASSERT_EQ(onGround.collisions.size(), 1u);
    EXPECT_TRUE(approxEqual(onGround.collisions.front().relativeVelocity, Vec3{0, 5, 0}, 1e-3f));
    EXPECT_TRUE(approxEqual(onGround.collisions.front().normal, Vec3::down(), 1e-3f));
    EXPECT_EQ(onGround.collisions.front().body, &falling);

    // Head-on at 4 and -2 m/s: 6 m/s apart.
    ASSERT_EQ(onAMember.collisions.size(), 1u);
    ASSERT_EQ(onA.collisions.size(), 1u);
    ASSERT_EQ(onB.collisions.size(), 1u);
    const Collision& ab = onA.collisions.front();
    EXPECT_TRUE(approxEqual(ab.relativeVelocity, Vec3{6, 0, 0}, 1e-3f));
    EXPECT_TRUE(approxEqual(ab.normal, Vec3::left(), 1e-3f));
    EXPECT_EQ(ab.collider->node().name(), "B");
    EXPECT_EQ(&ab.ownCollider->node(), &aMember);
    EXPECT_NEAR(ab.point.x, -0.5f, 0.1f); // after 0.5 s: A's centre at -1, B's at 0
    const Collision& ba = onB.collisions.front();
    EXPECT_TRUE(approxEqual(ba.relativeVelocity, Vec3{-6, 0, 0}, 1e-3f));
    EXPECT_TRUE(approxEqual(ba.normal, Vec3::right(), 1e-3f));
    EXPECT_EQ(ba.body, &a);
}

TEST_F(Contacts, BouncinessIsTheMeanOfTheTwoColliders) {
    world().setGravity({0, -10, 0});
    wall("Floor", {0, -0.5f, 0}, {40, 1, 40}).setBounciness(1);
    // Dropped from 2 m: a ball of bounciness 1 on a floor of 1 comes back up high, one of 0 (mean 0.5) less.
    float peaks[2] = {0, 0};
    Body* balls[2] = {&ball("Lively", {-5, 2.5f, 0}), &ball("Dull", {5, 2.5f, 0})};
    balls[0]->node().get<SphereShape>()->setBounciness(1);
    balls[1]->node().get<SphereShape>()->setBounciness(0);
    steps(45); // they land after about 0.63 s
    for (int i = 0; i < 60; ++i) {
        steps(1);
        for (int k = 0; k < 2; ++k)
            peaks[k] = std::max(peaks[k], balls[k]->position().y);
    }
    EXPECT_GT(peaks[0], 2.2f);
    EXPECT_LT(peaks[1], 1.2f);
    EXPECT_GT(peaks[1], 0.7f);
}

// A box slides onto a floor at 4 m/s; with friction μ (the mean of the two colliders') it stops after
// v² / (2 μ g). Multiplying the two instead of taking the mean would change every row but the first two.
TEST_F(Contacts, FrictionIsTheMeanOfTheTwoColliders) {
    struct Case {
        float box, floor, distance; // distance < 0: never stops
    } cases[] = {
        {0, 0, -1},
        {0.6f, 0.6f, 16 / (2 * 0.6f * 10)},
        {0, 0.6f, 16 / (2 * 0.3f * 10)},
        {1, 0.2f, 16 / (2 * 0.6f * 10)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "box " << c.box << " floor " << c.floor);
        rt.newScene("Slide");
        scene = rt.scene();
        world().setGravity({0, -10, 0});
        wall("Floor", {0, -0.5f, 0}, {100, 1, 10}).setFriction(c.floor);
        Node& n = object("Crate", {0, 0.5f, 0});
        shapeOn<BoxShape>(n).setFriction(c.box);
        Body& b = bodyOn(n, 10);
        b.setLocks(LockTurn);
        steps(2);
        b.setVelocity({4, 0, 0});
        steps(180);
        if (c.distance < 0) {
            EXPECT_NEAR(b.velocity().x, 4, 1e-3f);
        } else {
            EXPECT_NEAR(b.velocity().x, 0, 1e-3f);
            EXPECT_NEAR(b.position().x, c.distance, 0.1f);
        }
    }
}

// A shell: 5 cm, 10 kg, 500 m/s (8.3 m per step) at a 2 cm plate 20 m away. Discrete detection lets it pass
// between two steps; continuous detection stops it at the plate with the collision call, for a static plate
// and for a plate that is a member of a body, and still lets it pass a plate on a layer it ignores.
TEST_F(Contacts, ContinuousDetectionStopsAFastSmallBodyAtAThinPlate) {
    world().layers().ignore(3, 4);
    struct Case {
        CollisionDetection mode;
        bool plateOnBody;
        int plateLayer;
        bool stops;
    } cases[] = {
        {CollisionDetection::Discrete, false, 0, false},
        {CollisionDetection::Continuous, false, 0, true},
        {CollisionDetection::Continuous, true, 0, true},
        {CollisionDetection::Continuous, false, 4, false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(index);
        const float x = 10.0f * index++;
        BoxShape& plate = wall("Plate" + std::to_string(index), {x, 0, 20}, {2, 2, 0.02f}, c.plateLayer);
        if (c.plateOnBody) bodyOn(plate.node(), 5000).setUseGravity(false);
        Body& shell = ball("Shell" + std::to_string(index), {x, 0, 0}, 0.05f, 10, 3);
        shell.setCollisionDetection(c.mode);
        ContactProbe& probe = *shell.node().add<ContactProbe>();
        shell.setVelocity({0, 0, 500});
        steps(8);
        if (c.stops) {
            const float face = plate.transform().position().z - 0.01f; // a plate on a body is pushed on
            EXPECT_LT(shell.position().z, face);
            EXPECT_GT(shell.position().z, face - 0.1f);
            ASSERT_EQ(probe.collisions.size(), 1u);
            const Collision& hit = probe.collisions.front();
            EXPECT_EQ(hit.collider, &plate);
            EXPECT_NEAR(hit.relativeVelocity.z, 500, 1);
            EXPECT_TRUE(approxEqual(hit.normal, Vec3::back(), 1e-2f));
            EXPECT_LT(shell.velocity().z, 1);
        } else {
            EXPECT_GT(shell.position().z, 30);
            EXPECT_TRUE(probe.collisions.empty());
        }
    }
}

TEST_F(Contacts, NonFiniteVelocityIsReportedOnceAndReset) {
    Body& ball1 = ball("Ball", {0, 0, 0});
    Body& other = ball("Other", {1, 0, 0}); // touching, so a NaN would spread to it
    ball1.setVelocity({0.01f, 0, 0});
    steps(2);
    const Vec3 before = ball1.position();
    rt.log().clearLines();
    ball1.setVelocity({std::nanf(""), 0, 0});
    steps(3);
    for (int round = 0; round < 2; ++round) {
        EXPECT_TRUE(std::isfinite(ball1.position().x));
        EXPECT_TRUE(approxEqual(ball1.position(), before, 1e-3f));
        EXPECT_EQ(ball1.velocity(), Vec3{});
        EXPECT_TRUE(std::isfinite(other.position().x) && std::isfinite(other.velocity().x));
        int reports = 0;
        for (const LogLine& line : rt.log().lines())
            if (line.text.find("'Ball'") != std::string::npos &&
                line.text.find("non-finite") != std::string::npos)
                ++reports;
        EXPECT_EQ(reports, 1);
        ball1.applyForce({0, std::numeric_limits<float>::infinity(), 0}); // again: no second report
        steps(2);
    }
}

} // namespace
} // namespace Brackenfold::Engine::Testing
