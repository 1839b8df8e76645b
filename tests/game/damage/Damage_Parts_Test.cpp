// The damage parts: armour plates (the multiplier on armour-piercing hits only, a plate without a damage
// part under it), the track collider's set-up, the physics-joint track pieces (a breaking hit, the side that
// falls away, a hinge torn off by the simulation) and a part without a centre.

#include "Damage_World.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/Joint.h"
#include "engine/scene/Node.h"
#include "game/damage/Damage_Control_03_Physics_Track_Piece_CS.h"
#include "game/frame/Layer_Settings_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

class Damage_Parts : public Damage_World {};

// The plate scales the hit and passes it on, so the centre compares the scaled value with its
// threshold of 100. AP 60 doubled is 120 and costs 120 hit points, while AP 150 halved is 75 and
// costs none.
TEST_F(Damage_Parts, ArmourScalesArmourPiercingHitsOnlyBeforeTheThreshold) {
    struct Case {
        const char* what;
        int bulletType;
        // hullLoss is the expected drop from the hull's 1000 hit points, 0 where the hit stays
        // under the threshold.
        float multiplier, damage, hullLoss;
    };
    const Case cases[] = {
        {"AP 400 on a half plate", 0, 0.5f, 400, 200},
        {"HE 400 on a half plate", 1, 0.5f, 400, 400},
        {"AP 60 on a double plate passes the threshold", 0, 2, 60, 120},
        {"HE 60 on a double plate stays under it", 1, 2, 60, 0},
        {"AP 150 on a half plate falls under it", 0, 0.5f, 150, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tank per case, so each loss is measured from full hit points.
        Damage_Tank t = addTank(c.what);
        t.hullArmor->Damage_Multiplier = c.multiplier;
        frames();
        EXPECT_FALSE(t.hullArmor->Get_Damage(c.damage, c.bulletType));
        EXPECT_FLOAT_EQ(t.center->MainBody_HP, 1000 - c.hullLoss);
    }
    // A turret plate passes to its turret, and its result comes back.
    Damage_Tank t = addTank("Turret plate");
    t.turrets[1].armor->Damage_Multiplier = 2;
    frames();
    // 250 doubled is exactly the turret's 500 hit points, so this single hit destroys it. Turret 1
    // is used because losing turret 0 would kill the whole tank.
    EXPECT_TRUE(t.turrets[1].armor->Get_Damage(250, 0));
    EXPECT_FALSE(t.center->Turret_Props[1].turretBaseTransform);
    EXPECT_FALSE(t.center->Is_Dead());
}

TEST_F(Damage_Parts, PlatesAreInvisibleOnTheArmourLayerAndOneWithoutAPartUnderItGoes) {
    Damage_Tank t = addTank("Tank");
    // box() adds only a collision shape, so the plate needs a Drawable for the test to see it
    // switched off.
    t.hullPlate->add<Engine::Drawable>();
    // The damage part sits on the turret's shell, not on its base, so a plate placed directly
    // under the base finds none on its parent.
    Engine::Node& loose = box("Loose_Plate", t.turrets[0].base, {0, 0.5f, 0}, {1, 0.1f, 1});
    loose.add<Damage_Control_09_Armor_Collider_CS>();
    // A handle turns false once its object is destroyed; the reference `loose` must not be used
    // after frames().
    const Engine::Handle<Engine::Node> orphan = &loose;
    frames();
    EXPECT_EQ(t.hullPlate->layer(), Layer_Settings_CS::Armor_Collider_Layer);
    EXPECT_FALSE(t.hullPlate->get<Engine::Drawable>()->enabled());
    EXPECT_TRUE(logged(Engine::LogLevel::Warning,
                       "The armour collider 'Tank/MainBody/Turret_Base_0/Loose_Plate' has no damage part on "
                       "its parent object; it is removed."));
    EXPECT_FALSE(orphan) << "the turret base has no damage part";
    EXPECT_FALSE(t.hullPlate->isDestroyed());
}

TEST_F(Damage_Parts, TrackColliderMovesUpAtCreationAndHidesOnTheArmourLayer) {
    Damage_Tank t = addTank("Tank", {.staticTrack = true});
    Track_Collider& left = t.colliders[0];
    EXPECT_EQ(left.node->parent(), t.track) << "out of its holder at creation, before any set-up";
    // Track and holder both sit at the hull's origin, so the collider's authored offset is also
    // its offset from the hull. Leaving the holder must keep that world position: (-1.6, 2.4, 0)
    // for a hull at (0, 3, 0).
    const Engine::Vec3 expected = t.hull->transform().position() + Engine::Vec3{-1.6f, -0.6f, 0};
    EXPECT_NEAR(Engine::length(left.node->transform().position() - expected), 0, 1e-5f);
    frames();
    EXPECT_EQ(left.node->layer(), Layer_Settings_CS::Armor_Collider_Layer);
    EXPECT_FALSE(left.node->get<Engine::Drawable>()->enabled());
    // Only the drawing is switched off; the shape has to stay enabled for the collider to be hit.
    EXPECT_TRUE(left.box->enabled());
}

// Physics-joint tracks: pieces with bodies, each hinged to the (kinematic) hull.
class Physics_Track : public Damage_World {
protected:
    struct Piece {
        Engine::Node* node;
        Engine::Body* body;
        Engine::HingeJoint* hinge;
        Damage_Control_03_Physics_Track_Piece_CS* part;
    };

    // Index 0 puts the piece on the left side, 1 on the right. The default break force is far
    // above the 600 N that a piece weighs here, so only a test that passes a low one sees its
    // hinge tear.
    Piece addPiece(Damage_Tank& t, Engine::Node& track, int index, float z, float breakForce = 1e9f) {
        // The name carries index and ten times z, which keeps pieces apart: z 0.3 on the left
        // gives Piece_0_3.
        Engine::Node& n = box("Piece_" + std::to_string(index) + "_" + std::to_string(int(z * 10)), &track,
                              {index == 0 ? -1.8f : 1.8f, -0.8f, z}, {0.4f, 0.05f, 0.2f});
        n.setLayer(Layer_Settings_CS::Armor_Collider_Layer); // nothing touches it
        Piece p{&n, n.add<Engine::Body>(), nullptr, nullptr};
        p.body->setMass(30);
        p.hinge = n.add<Engine::HingeJoint>();
        p.hinge->connectedBody = t.body;
        p.hinge->breakForce = breakForce;
        p.part = n.add<Damage_Control_03_Physics_Track_Piece_CS>();
        p.part->Track_Index = index;
        return p;
    }
};

TEST_F(Physics_Track, BreakingHitDropsThePieceAndTheWholeSideFallsAwayFor20Seconds) {
    Damage_Tank t = addTank("Tank");
    // A kinematic hull is not dragged down by the pieces hanging on it, so restY stays a fixed
    // reference.
    t.body->setKinematic(true);
    Engine::Node& track = scene->createNode("Tracks", t.hull);
    Piece hit = addPiece(t, track, 0, 0);
    Piece sameSide = addPiece(t, track, 0, 0.3f);
    Piece otherSide = addPiece(t, track, 1, 0);
    frames(3);
    const float restY = hit.node->transform().position().y;
    EXPECT_NEAR(sameSide.node->transform().position().y, restY, 1e-2f) << "held by its hinge";

    // The side has 1000 hit points: the first 500 leaves it whole, the second brings it to 0 and
    // returns true.
    EXPECT_FALSE(hit.part->Get_Damage(500, 0));
    EXPECT_FALSE(hit.hinge->isDestroyed());
    EXPECT_TRUE(hit.part->Get_Damage(500, 0));
    // The hinge is only marked here and goes later, so the raw pointer can still be read until the
    // next frame runs.
    EXPECT_TRUE(hit.hinge->isDestroyPending());
    EXPECT_FALSE(sameSide.hinge->isDestroyPending()) << "only the struck piece loses its hinge";
    // The unstruck piece of that side is moved to the root as well, although it keeps its hinge.
    for (const Piece* p : {&hit, &sameSide})
        EXPECT_EQ(p->node->parent(), t.root) << "under the top of the tank's tree";
    EXPECT_EQ(otherSide.node->parent(), &track);

    // Handles are taken before more frames run, because the hinge and later the pieces are
    // destroyed and the raw pointers in Piece would dangle.
    const Engine::Handle<Engine::HingeJoint> hinge = hit.hinge;
    const Engine::Handle<Engine::Node> fallen = hit.node, alsoFallen = sameSide.node;
    frames(60);
    EXPECT_FALSE(hinge);
    EXPECT_LT(hit.node->transform().position().y, restY - 1) << "falls once its hinge is gone";
    EXPECT_NEAR(otherSide.node->transform().position().y, restY, 1e-2f);
    // This makes 60 + 1130 = 1190 frames since the break, about 19.8 s, just short of the 20 s
    // limit; the next 20 frames reach 1210, about 20.2 s.
    frames(60 * 19 - 10);
    EXPECT_TRUE(fallen);
    frames(20);
    EXPECT_FALSE(fallen);
    EXPECT_FALSE(alsoFallen);
    EXPECT_FALSE(otherSide.node->isDestroyed());
    // The other side still works: its piece passes the hit on, and 100 comes off the right track's
    // untouched 1000.
    EXPECT_FALSE(otherSide.part->Get_Damage(100, 0));
    EXPECT_FLOAT_EQ(t.center->Right_Track_HP, 900);
}

TEST_F(Physics_Track, HingeTornOffUnderLoadBreaksTheTrack) {
    Damage_Tank t = addTank("Tank");
    t.body->setKinematic(true);
    Engine::Node& track = scene->createNode("Tracks", t.hull);
    // 30 kg under gravity (-20) pulls with 600 N on a hinge that holds 100 N.
    Piece weak = addPiece(t, track, 1, 0, 100);
    frames(10);
    EXPECT_TRUE(weak.hinge->isBroken());
    // A torn hinge counts as a hit of infinite damage, and the track's hit points are not clamped
    // at 0, so they end at minus infinity.
    EXPECT_FLOAT_EQ(t.center->Right_Track_HP, -std::numeric_limits<float>::infinity());
    // The hull and its two turret bases carry probes that hear it; the root lies above the hull
    // and does not. A second broadcast would make this 6.
    EXPECT_EQ(count("Track_Destroyed_Linkage"), 3u) << "one broadcast from the hull";
    EXPECT_EQ(weak.node->parent(), t.root);
    EXPECT_FLOAT_EQ(t.center->Left_Track_HP, 1000);
}

TEST_F(Damage_Parts, PartWithoutACentreSaysSoAndDealsNothing) {
    // The crate has no parent and no centre of its own, so the part has nothing to report to.
    Engine::Node& crate = box("Crate", nullptr, {0, 1, 0}, {1, 1, 1});
    auto* part = crate.add<Damage_Control_01_MainBody_CS>();
    frames();
    EXPECT_TRUE(logged(Engine::LogLevel::Warning,
                       "'Damage_Control_Center_CS' cannot be found for the 'Crate'; its hits do nothing."));
    // 5000 would pass the hull's threshold on a real tank, so false here comes from the absent
    // centre and not from a weak hit.
    EXPECT_FALSE(part->Get_Damage(5000, 0));
}

} // namespace
