// The authoring aid that turns a simulated track into a static one: each piece classified by the wheel
// under it, then made a static piece with its side, direction, neighbours (by name, wrapping round), type,
// anchor and mesh switch, and stripped of its physics. The simulated chain is four pieces a side over
// wheels of the running-gear groups.

#include "Track_World.h"
#include "engine/core/Clock.h"
#include "engine/physics/Joint.h"
#include "engine/scene/Node.h"
#include "game/mobility/Create_IdlerWheel_CS.h"
#include "game/mobility/Create_RoadWheel_CS.h"
#include "game/mobility/Create_SprocketWheel_CS.h"
#include "game/mobility/Create_SupportWheel_CS.h"
#include "game/tracks/Static_Track_Setting_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// What lies under a piece.
enum class Under { Nothing, Sprocket, Idler, Support, Road };

// One row per piece: what it is built over and how it is turned, then what the conversion has to
// make of it.
struct Piece_Case {
    const char* name;
    Under under;
    float angleY;
    // Expected.
    int type;
    const char* front;
    const char* rear;
    float invertAngle;
    // Empty when the piece has no anchor, in which case the parent name is expected to be empty
    // too.
    const char* anchor;
};

// The order matters, as pieces[i] is checked against row i. R_4 shows the wrap: it lies over a
// sprocket, but its front neighbour is R_1 on a road wheel, so it becomes type 2 and not 0. L_4
// over the idler has no road-wheel neighbour and stays 0. The y angles 100 and 180 give an invert
// angle of 180, while 0, 80 and 280 give 0.
const Piece_Case kChain[] = {
    // A sprocket piece next to a road-wheel piece must hang; the first and last wrap round.
    {"TrackBelt_L_1", Under::Sprocket, 80, 2, "TrackBelt_L_2", "TrackBelt_L_4", 0, ""},
    {"TrackBelt_L_2", Under::Road, 100, 1, "TrackBelt_L_3", "TrackBelt_L_1", 180, "RoadWheel_L"},
    {"TrackBelt_L_3", Under::Nothing, 180, 2, "TrackBelt_L_4", "TrackBelt_L_2", 180, ""},
    {"TrackBelt_L_4", Under::Idler, 280, 0, "TrackBelt_L_1", "TrackBelt_L_3", 0, ""},
    {"TrackBelt_R_1", Under::Road, 0, 1, "TrackBelt_R_2", "TrackBelt_R_4", 0, "RoadWheel_R"},
    {"TrackBelt_R_2", Under::Nothing, 0, 2, "TrackBelt_R_3", "TrackBelt_R_1", 0, ""},
    {"TrackBelt_R_3", Under::Support, 0, 0, "TrackBelt_R_4", "TrackBelt_R_2", 0, ""},
    {"TrackBelt_R_4", Under::Sprocket, 0, 2, "TrackBelt_R_1", "TrackBelt_R_3", 0, ""},
};

class Static_Track_Setting : public Track_World {
protected:
    Static_Track_Setting() {
        // Indexed by Under. The slot for Nothing stays null, so the loop below must test for it
        // before using a group.
        groups[int(Under::Sprocket)] = &group("SprocketWheel");
        groups[int(Under::Sprocket)]->add<Create_SprocketWheel_CS>();
        groups[int(Under::Idler)] = &group("IdlerWheel");
        groups[int(Under::Idler)]->add<Create_IdlerWheel_CS>();
        groups[int(Under::Support)] = &group("SupportWheel");
        groups[int(Under::Support)]->add<Create_SupportWheel_CS>();
        groups[int(Under::Road)] = &group("RoadWheel");
        groups[int(Under::Road)]->add<Create_RoadWheel_CS>();
        trackNode = &group("Track");
        track = trackNode->add<Static_Track_Parent_CS>();
        // Half_Length is later expected to be half of this, 0.15.
        track->Length = 0.3f;
        float z = 1.5f;
        for (const Piece_Case& c : kChain) {
            const bool left = std::string(c.name).find("_L_") != std::string::npos;
            // z drops by 0.4 for each piece and isn't reset between the sides, so the eight run
            // from 1.1 down to -1.7. The wheels have a radius of only 0.05, so none reaches the
            // neighbouring piece.
            const Engine::Vec3 at{-0.3f, left ? 1.0f : -1.0f, z -= 0.4f};
            if (c.under != Under::Nothing) {
                const std::string side = left ? "_L" : "_R";
                // The wheel sits exactly where its piece does and is named after its group and
                // side, as in "RoadWheel_L". That is the name the anchored pieces in the table
                // expect.
                Engine::Node& w =
                    wheel(*groups[int(c.under)], groups[int(c.under)]->name() + side, left, at, 0.05f);
                w.setLayer(Layer_Settings_CS::Wheels_Layer);
                w.add<Engine::SphereShape>()->setRadius(0.05f);
            }
            pieces.push_back(&physicalPiece(c.name, at, c.angleY));
        }
        // The simulated chain's hinges, each piece on the next.
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            // A second loop, because a hinge needs the body of the next piece, which doesn't exist
            // yet while the pieces are being made.
            auto* hinge = pieces[i]->add<Engine::HingeJoint>();
            hinge->connectedBody = pieces[(i + 1) % pieces.size()]->get<Engine::Body>();
        }
    }

    Engine::Node& physicalPiece(const std::string& name, const Engine::Vec3& at, float angleY) {
        Engine::Node& p = scene->createNode(name, trackNode);
        p.transform().setLocalPlacement(at, Engine::Quat::fromEuler(0, angleY, 270));
        // The mesh carries the piece's name, so the test can tell by name whose mesh ended up in
        // Mesh_A and Mesh_B.
        p.add<Engine::MeshHolder>()->mesh = discMesh(0.1f, name);
        p.add<Engine::Drawable>();
        p.add<Engine::BoxShape>()->setSize({0.3f, 0.05f, 0.25f});
        Engine::Body* b = p.add<Engine::Body>();
        b->setMass(30);
        // Without gravity the pieces stay over their wheels during the frame in which they
        // classify themselves.
        b->setUseGravity(false);
        // A child that belongs to the simulated track only and has to be gone after the
        // conversion.
        Engine::Node& reinforce = scene->createNode("Reinforce", &p);
        reinforce.setLayer(Layer_Settings_CS::Reinforce_Layer);
        reinforce.add<Engine::SphereShape>()->setRadius(0.2f);
        // Asks for the alternating meshes, which is why each converted piece is expected to carry
        // a mesh switch.
        p.add<Static_Track_Setting_CS>()->Use_2ndPiece = true;
        return p;
    }

    // The authoring tool's calls, in its order.
    void convert() {
        // Each pass covers the whole chain before the next one starts. A piece's front and rear
        // scripts are components on other pieces, so linking within the first pass would meet
        // neighbours that aren't converted yet. The aid goes last, as the first two passes are
        // called on it.
        for (Engine::Node* p : pieces)
            p->get<Static_Track_Setting_CS>()->Set_Child_Scripts(track);
        for (Engine::Node* p : pieces)
            p->get<Static_Track_Setting_CS>()->Set_Front_And_Rear_Scripts();
        for (Engine::Node* p : pieces)
            p->get<Static_Track_Setting_CS>()->Remove_Setting_Script();
    }

    Engine::Node* groups[5] = {};
    std::vector<Engine::Node*> pieces;
};

TEST_F(Static_Track_Setting, MakesEachPieceAStaticPieceLinkedToItsNeighbours) {
    frames(); // every piece classifies itself
    convert();
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece_Case& c = kChain[i];
        SCOPED_TRACE(c.name);
        Engine::Node& n = *pieces[i];
        EXPECT_EQ(n.get<Static_Track_Setting_CS>(), nullptr);
        const Static_Track_Piece_CS* p = n.get<Static_Track_Piece_CS>();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->This_Transform.get(), &n);
        EXPECT_EQ(p->Parent_Script.get(), track);
        EXPECT_EQ(p->Is_Left, n.transform().localPosition().y > 0);
        EXPECT_EQ(p->Type, c.type);
        EXPECT_FLOAT_EQ(p->Invert_Angle, c.invertAngle);
        EXPECT_FLOAT_EQ(p->Half_Length, 0.15f);
        // Counted per side, so 4 and not the 8 pieces of the whole track.
        EXPECT_EQ(p->Pieces_Count, 4);
        // Stops here if a neighbour is missing, because the lines below read through both
        // pointers.
        ASSERT_TRUE(p->Front_Transform && p->Rear_Transform);
        EXPECT_EQ(p->Front_Transform->name(), c.front);
        EXPECT_EQ(p->Rear_Transform->name(), c.rear);
        EXPECT_EQ(p->Front_Script.get(), p->Front_Transform->get<Static_Track_Piece_CS>());
        EXPECT_EQ(p->Rear_Script.get(), p->Rear_Transform->get<Static_Track_Piece_CS>());
        EXPECT_EQ(p->Anchor_Name, c.anchor);
        EXPECT_EQ(p->Anchor_Parent_Name, *c.anchor ? "RoadWheel" : "");
        // The alternating meshes: its own and its front neighbour's.
        const Static_Track_Switch_Mesh_CS* sw = n.get<Static_Track_Switch_Mesh_CS>();
        ASSERT_NE(sw, nullptr);
        EXPECT_EQ(sw->Piece_Script.get(), p);
        EXPECT_EQ(sw->Is_Left, p->Is_Left);
        EXPECT_EQ(sw->This_MeshFilter.get(), n.get<Engine::MeshHolder>());
        EXPECT_EQ(sw->Mesh_A->name, c.name);
        // For the last piece of a side the front neighbour is the first, so L_4 alternates with
        // the mesh of L_1.
        EXPECT_EQ(sw->Mesh_B->name, c.front);
        // No physics is left.
        EXPECT_EQ(n.get<Engine::Body>(), nullptr);
        EXPECT_EQ(n.get<Engine::HingeJoint>(), nullptr);
        EXPECT_EQ(n.findChild("Reinforce"), nullptr);
        // The box is only switched off and stays on the node, unlike the body and the hinge, which
        // are removed.
        EXPECT_FALSE(n.get<Engine::BoxShape>()->enabled());
    }
}

TEST_F(Static_Track_Setting, ConvertedChainRunsAsAStaticTrack) {
    // The constructor leaves the reference wheels open. They have to be set before the track runs,
    // as the slide is measured from them.
    track->Reference_L = groups[int(Under::Sprocket)]->findChild("SprocketWheel_L");
    track->Reference_R = groups[int(Under::Sprocket)]->findChild("SprocketWheel_R");
    frames();
    convert();
    const Engine::Vec3 before = pieces[3]->transform().localPosition();
    // Lets the converted track start and take up the wheel's present angle, so that the turn below
    // counts as movement.
    frames();
    spin(*track->Reference_L, true, -5);
    frames();
    EXPECT_TRUE(track->enabled());
    // L_2 is the only anchored piece on the left, so the missing warning means its stored wheel
    // name led to a real wheel.
    EXPECT_FALSE(logged(Engine::LogLevel::Warning, "'Anchor_Transform' cannot be found in TrackBelt_L_2."));
    EXPECT_NE(pieces[3]->transform().localPosition(), before) << "the static pieces slide";
}

// Leaves out the chain, since these tests need a single piece and a parent of their own choosing.
class Static_Track_Setting_Alone : public Track_World {};

TEST_F(Static_Track_Setting_Alone, StillHullStopsTheGameTimeAfterASecond) {
    struct Case {
        float speed;
        bool stops;
    };
    for (const Case& c : {Case{0, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.speed);
        // The clock outlives the hulls, and the first case leaves it at 0. Without the reset the
        // second case would begin with stopped time.
        rt.clock().setTimeScale(1);
        newHull("Moving_Hull", {20, 5, 0});
        // The hull has to be dynamic to take a velocity, and without gravity so that falling
        // doesn't count as moving in the still case.
        hullBody->setKinematic(false);
        hullBody->setUseGravity(false);
        Engine::Node& t = group("Track");
        t.add<Static_Track_Parent_CS>();
        Engine::Node& p = scene->createNode("TrackBelt_L_1", &t);
        p.add<Static_Track_Setting_CS>();
        frames();
        hullBody->setVelocity({0, 0, c.speed});
        // At 60 frames a second, 56 frames so far are about 0.93 seconds, still short of the
        // limit. The next 10 bring it to 1.1.
        frames(55);
        EXPECT_EQ(rt.clock().timeScale(), 1);
        frames(10);
        EXPECT_EQ(rt.clock().timeScale(), c.stops ? 0 : 1);
        // Removes this case's hull and its aid, so they can't act on the clock during the next
        // case.
        scene->destroyNow(*hull);
    }
}

TEST_F(Static_Track_Setting_Alone, PieceRightUnderTheRootRemovesItsAid) {
    // This node is itself a scene root, so the piece has a parent but nothing above it.
    Engine::Node& loose = scene->createNode("Loose");
    Engine::Node& p = scene->createNode("TrackBelt_L_1", &loose);
    p.add<Static_Track_Setting_CS>();
    frames(2);
    EXPECT_EQ(p.get<Static_Track_Setting_CS>(), nullptr);
}

} // namespace
