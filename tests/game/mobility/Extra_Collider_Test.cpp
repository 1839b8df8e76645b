// Extra colliders: the layer marker, and the trigger that shoves another tank's body away from this hull
// every physics step, scaled by this tank's speed. Two tanks side by side in the real world, no gravity;
// the pushing tank drives along +Z, the other stands beside it along +X.

#include "Tank_World.h"
#include "engine/physics/ContactListener.h"
#include "game/frame/Tank_Messages.h"
#include "game/mobility/Extra_Collider_CS.h"
#include "game/mobility/Extra_Collider_Collision_Control_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// Counts the trigger calls that reach its object.
class Trigger_Probe_CS : public Engine::Component, public Engine::ContactListener {
    OAKRUN_COMPONENT(Trigger_Probe_CS, Engine::Component)
public:
    int staying = 0;
    void onTriggerStaying(Engine::Collider&) override { ++staying; }
};

class Extra_Collider : public Tank_World {
protected:
    Extra_Collider() { controller->fixedTimeStep = kStep; } // one physics step per frame

    // The hull's extra collider as the tank builder makes it: a trigger box on layer 14 with the marker and
    // the push control. With `layer` other than 14 the marker has to move it there.
    Engine::Node& addExtra(Tank& t, Engine::Vec3 size, float force,
                           int layer = Layer_Settings_CS::Extra_Collider_Layer) {
        Engine::Node& n = scene->createNode("Extra_Collider", t.hull);
        n.setLayer(layer);
        auto* box = n.add<Engine::BoxShape>();
        box->setTrigger(true);
        box->setSize(size);
        n.add<Extra_Collider_CS>();
        n.add<Extra_Collider_Collision_Control_CS>()->Collision_Impact_Force = force;
        return n;
    }

    // This tank drives along +Z at `speed`; the other (pushing nobody itself) stands 5 m to its right, its
    // hull clear of this one, the two extra colliders overlapping. The other has a drive demand pending, so
    // its parking brake (which would hold it along X and Z) stays off.
    struct Pair {
        Tank pusher, other;
        Engine::Node* extra = nullptr;
    };
    Pair addPair(const std::string& name, float z, float speed, float force = 500) {
        Pair p;
        p.pusher = addTank(name + "_Pusher", {.position = {0, 0.8f, z}});
        p.other = addTank(name + "_Other", {.position = {5, 0.8f, z}});
        p.extra = &addExtra(p.pusher, {8, 2, 8}, force);
        addExtra(p.other, {3.2f, 1.2f, 6.2f}, 0, 0);
        p.other.drive->Stop_Flag = false;
        p.pusher.body->setVelocity({0, 0, speed});
        return p;
    }
};

TEST_F(Extra_Collider, TheMarkerMovesItsObjectToTheExtraColliderLayerAndRemovesItself) {
    Pair p = addPair("Tank", 0, 0);
    Engine::Node& marked = *p.other.hull->findChild("Extra_Collider");
    ASSERT_EQ(marked.layer(), 0);
    frames(1);
    EXPECT_EQ(marked.layer(), Layer_Settings_CS::Extra_Collider_Layer);
    EXPECT_EQ(marked.get<Extra_Collider_CS>(), nullptr);
    EXPECT_NE(marked.get<Extra_Collider_Collision_Control_CS>(), nullptr) << "the push control stays";
    EXPECT_TRUE(marked.get<Engine::Collider>()->isTrigger());
}

// Every step the other body gets n × force × (speed / top speed), n the unit vector from this hull to it,
// measured after the step in which the overlap was seen and applied in the next one.
TEST_F(Extra_Collider, ThePushScalesWithThisTanksSpeedAndPointsAwayFromItsHull) {
    struct Case {
        const char* what;
        float speed;
        float force;
    };
    const Case cases[] = {
        {"top speed", 8, 500},
        {"half speed", 4, 500},
        {"twice the top speed is not clamped", 16, 500},
        {"a stronger push", 8, 1200},
    };
    float z = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Pair p = addPair("Tank", z, c.speed, c.force);
        z += 100;
        frames(3); // set-up, then the overlap is seen
        const float expected = c.force * (c.speed / 8) / 2000;
        for (int i = 0; i < 5; ++i) {
            const Engine::Vec3 n =
                normalized(p.other.hull->transform().position() - p.pusher.hull->transform().position());
            const Engine::Vec3 before = p.other.body->velocity();
            frames(1);
            const Engine::Vec3 dv = p.other.body->velocity() - before;
            EXPECT_NEAR(dv.x, n.x * expected, 1e-4f) << "step " << i;
            EXPECT_NEAR(dv.y, n.y * expected, 1e-4f) << "step " << i;
            EXPECT_NEAR(dv.z, n.z * expected, 1e-4f) << "step " << i;
        }
        EXPECT_GT(p.other.body->velocity().x, 4 * expected) << "pushed away to the right";
        EXPECT_NEAR(length(p.pusher.body->velocity()), c.speed, 1e-4f) << "the pusher is not pushed back";
        scene->destroy(*p.pusher.root);
        scene->destroy(*p.other.root);
        frames(1);
    }
}

TEST_F(Extra_Collider, AStandingTankPushesNobodyHoweverLongTheOtherStaysInside) {
    Pair p = addPair("Tank", 0, 0);
    auto* probe = p.other.hull->findChild("Extra_Collider")->add<Trigger_Probe_CS>();
    frames(120);
    EXPECT_GT(probe->staying, 100) << "the two extra colliders overlapped all along";
    EXPECT_EQ(p.other.body->velocity(), Engine::Vec3{});
    EXPECT_EQ(p.pusher.body->velocity(), Engine::Vec3{});
}

// A body sharing this hull's position (and its motion) has no direction to be pushed in.
TEST_F(Extra_Collider, NoPushWhenTheOtherBodysCentreIsAtThisHull) {
    Tank t = addTank("Tank");
    addExtra(t, {8, 2, 8}, 500);
    t.body->setVelocity({0, 0, 8});
    Engine::Node& rider = scene->createNode("Rider");
    rider.transform().setPosition(t.hull->transform().position());
    rider.setLayer(Layer_Settings_CS::Extra_Collider_Layer);
    rider.add<Engine::SphereShape>()->setRadius(0.5f);
    auto* probe = rider.add<Trigger_Probe_CS>();
    Engine::Body* body = rider.add<Engine::Body>();
    body->setMass(100);
    body->setUseGravity(false);
    body->setVelocity({0, 0, 8});
    frames(30);
    EXPECT_GT(probe->staying, 20);
    EXPECT_NEAR(t.drive->Current_Velocity, 8, 1e-4f) << "the tank was at speed all along";
    const Engine::Vec3 v = body->velocity();
    EXPECT_NEAR(v.x, 0, 1e-6f);
    EXPECT_NEAR(v.y, 0, 1e-6f);
    EXPECT_NEAR(v.z, 8, 1e-6f);
    EXPECT_EQ(rt.log().warningCount() + rt.log().errorCount(), 0);
}

// Fixed layer-14 areas (a solid one, a spawn-point-like trigger) have no body to push: they are ignored.
TEST_F(Extra_Collider, ABodilessLayer14AreaIsIgnored) {
    Tank t = addTank("Tank");
    addExtra(t, {8, 2, 8}, 500);
    t.body->setVelocity({0, 0, 8});
    std::vector<Trigger_Probe_CS*> probes;
    for (bool trigger : {false, true}) {
        Engine::Node& area = scene->createNode(trigger ? "Trigger_Area" : "Solid_Area");
        area.transform().setPosition({0, 0.8f, 2});
        area.setLayer(Layer_Settings_CS::Extra_Collider_Layer);
        auto* box = area.add<Engine::BoxShape>();
        box->setSize({20, 4, 40});
        box->setTrigger(trigger);
        probes.push_back(area.add<Trigger_Probe_CS>());
    }
    frames(60);
    for (const Trigger_Probe_CS* probe : probes)
        EXPECT_GT(probe->staying, 50) << probe->node().name() << ": the push control was told of it";
    const Engine::Vec3 v = t.body->velocity();
    EXPECT_NEAR(v.x, 0, 1e-6f);
    EXPECT_NEAR(v.z, 8, 1e-6f);
    EXPECT_EQ(rt.log().warningCount() + rt.log().errorCount(), 0);
}

TEST_F(Extra_Collider, TheHullsDestructionRemovesTheTriggerObjectAndThePushStops) {
    Pair p = addPair("Tank", 0, 8);
    frames(5);
    ASSERT_GT(p.other.body->velocity().x, 0.5f) << "pushed while the hull stood";
    const Engine::Handle<Engine::Node> extra(p.extra);
    p.pusher.root->broadcast(Tank_Messages::MainBody_Destroyed_Linkage);
    frames(1);
    EXPECT_FALSE(extra) << "the whole trigger object is gone";
    const Engine::Vec3 v = p.other.body->velocity();
    frames(30);
    EXPECT_NEAR(p.other.body->velocity().x, v.x, 1e-5f);
    EXPECT_NEAR(p.other.body->velocity().z, v.z, 1e-5f);
}

} // namespace
