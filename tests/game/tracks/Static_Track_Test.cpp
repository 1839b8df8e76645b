// The static track: the slide measured from the reference wheels (its sense, the random cap, the wrap of the
// rate with the mesh switch), the placement of the pieces (a closed chain while the road wheels move, an
// anchored piece following its wheel), the set-up failures, and a destroyed side breaking into a loose chain
// and coming back on repair.

#include "Track_World.h"
#include "engine/physics/Joint.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <set>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// Each test starts with a finished track on both sides, but no frame has run yet. Most tests call
// frames() once before they measure, to let the track start.
class Static_Track : public Track_World {
protected:
    Static_Track() { makeTrack({}, true); }

    // Lets a test loop over both sides with one bool. The track itself keeps separate left and
    // right fields, which the next three helpers choose between in the same way.
    Track_Side& side(bool left) { return left ? leftSide : rightSide; }
    float rate(bool left) const { return left ? track->Rate_L : track->Rate_R; }
    float delta(bool left) const { return left ? track->Delta_Ang_L : track->Delta_Ang_R; }
    bool switched(bool left) const { return left ? track->Switch_Mesh_L : track->Switch_Mesh_R; }
    // Turns a side's reference wheel on by `pieces` of forward travel (negative: backward) and runs a frame.
    void roll(bool left, float pieces) {
        // spin sets an absolute angle, so the turns are added up here. The pieces are first made
        // into a rim distance by the pitch, then into an angle by the wheel's radius. Only the
        // wheel is turned: callers follow with frames(), so both sides can be rolled before one
        // shared frame.
        spinAngle[left] += rollForward(left, pieces * shape.pitch, shape.radius());
        spin(*side(left).reference, left, spinAngle[left]);
    }
    Engine::Vec3 where(bool left, int piece) {
        return side(left).pieces[std::size_t(piece)]->transform().localPosition();
    }

    // Indexed by `left`. It has to match the wheel's real angle, so a test that calls spin itself
    // shouldn't mix it with roll on the same side.
    float spinAngle[2] = {0, 0};
    static constexpr int kUpper = 5; // a piece of the upper run
    // A piece a few places into the lower run. Where that run begins depends on the track's shape,
    // so the index is worked out and not fixed.
    int lower() const { return firstLowerPiece() + 4; }
};

TEST_F(Static_Track, ForwardRollRunsTheUpperRunForwardAndTheLowerRunBack) {
    frames();
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left" : "right");
        const Engine::Vec3 upper = where(left, kUpper);
        const Engine::Vec3 low = where(left, lower());
        // The slide is judged by the gain from here, so the test doesn't depend on the rate a new
        // track starts with.
        const float start = rate(left);
        // Three frames of a tenth of a piece each, below any cap: the rim travels 0.3 pieces.
        for (int i = 0; i < 3; ++i) {
            roll(left, 0.1f);
            frames();
            // Rolling forward lowers the wheel's angle, so previous minus current is positive and
            // can be added to the rate as it is.
            EXPECT_NEAR(delta(left), 0.1f * anglePerPiece(), 1e-3f)
                << "previous minus current, as the rate grows";
        }
        EXPECT_NEAR(rate(left) - start, 0.3f, 1e-4f);
        EXPECT_NEAR(where(left, kUpper).z - upper.z, 0.3f * shape.pitch, 1e-4f);
        // The same slide with the opposite sign: the pieces follow each other round the loop, so
        // the lower run goes back as far as the upper one goes forward.
        EXPECT_NEAR(where(left, lower()).z - low.z, -0.3f * shape.pitch, 1e-4f);
        EXPECT_NEAR(where(left, kUpper).x, upper.x, 1e-5f);
    }
    // With no Radius_Offset set, the radius used is just that of the wheel.
    EXPECT_NEAR(track->Reference_Radius_L, shape.radius(), 1e-6f);
}

TEST_F(Static_Track, EachFramesSlideFollowsTheWheelUpToARandomCap) {
    frames();
    // Within the lowest cap the slide is the wheel's turn; beyond it, a random 1/8 to 3/8 of a piece.
    struct Case {
        float pieces;
        bool capped;
    };
    // A tenth of a piece lies below the lowest cap of 0.125 and is never cut. A whole piece lies
    // above the highest, 0.375, and is cut in every frame.
    const Case cases[] = {{0.1f, false}, {-0.1f, false}, {1.0f, true}, {-1.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pieces);
        std::set<float> caps;
        for (int i = 0; i < 12; ++i) {
            const float before = track->Rate_L;
            roll(true, c.pieces);
            // Both wheels turn by the same amount before one shared frame, so equal deltas mean
            // that both sides used the same cap.
            roll(false, c.pieces);
            frames();
            // Turns the angle back into pieces, the unit of the cases and of the cap.
            const float slide = track->Delta_Ang_L / anglePerPiece();
            EXPECT_NEAR(track->Delta_Ang_L, track->Delta_Ang_R, 1e-4f) << "one random cap serves both sides";
            if (c.capped) {
                EXPECT_GE(std::fabs(slide), 0.125f - 1e-5f);
                EXPECT_LE(std::fabs(slide), 0.375f + 1e-5f);
                // The product is positive only when slide and roll have the same sign, so this
                // holds for forward and backward alike.
                EXPECT_GT(slide * c.pieces, 0) << "the chain still runs in the wheel's sense";
                caps.insert(std::fabs(slide));
            } else {
                EXPECT_NEAR(slide, c.pieces, 1e-4f);
            }
            // The rate may wrap during the frame, so its change is compared as an angle. From 0.9
            // to 0.2 is -0.7, or -252 degrees, which deltaAngle turns into 108, the same as a
            // slide of 0.3.
            EXPECT_NEAR(Engine::deltaAngle(0, (track->Rate_L - before) * 360), slide * 360, 0.05f);
        }
        if (c.capped) {
            // Twelve frames should give almost as many different caps. Asking for more than six
            // leaves room for chance repeats but rules out a fixed cap.
            EXPECT_GT(caps.size(), 6u) << "the cap changes from frame to frame";
        }
    }
}

TEST_F(Static_Track, WheelAngleReadsTheShortWayRoundAcrossAFullTurn) {
    // Equal bounds take the chance out of the cap, and 1 puts it well above the turns used here,
    // so the delta shows the plain wheel angle.
    track->Anti_Stroboscopic_Min = track->Anti_Stroboscopic_Max = 1;
    frames();
    spin(*leftSide.reference, true, 355);
    frames();
    // 0 - 355 = -355, which is 5 the short way round.
    EXPECT_NEAR(track->Delta_Ang_L, 5, 1e-3f);
    spin(*leftSide.reference, true, 365);
    frames();
    // 365 reads as 5, and 355 - 5 = 350 is -10 the short way round. A plain difference would send
    // the chain nearly a full turn the other way.
    EXPECT_NEAR(track->Delta_Ang_L, -10, 1e-3f);
}

TEST_F(Static_Track, RateWrapsBothWaysAndSwapsTheAlternatingMeshes) {
    // A fixed cap above the largest roll below, 0.3, so each case slides by exactly what it asks
    // for.
    track->Anti_Stroboscopic_Min = track->Anti_Stroboscopic_Max = 0.5f;
    frames();
    struct Case {
        float start, pieces, expected;
        bool toggles;
    };
    // 0.9 + 0.2 = 1.1 wraps down to 0.1, and 0.1 - 0.3 = -0.2 wraps up to 0.8. Both pass a whole
    // piece and flip the flag, while 0.4 + 0.2 = 0.6 stays inside and leaves it.
    const Case cases[] = {{0.9f, 0.2f, 0.1f, true}, {0.1f, -0.3f, 0.8f, true}, {0.4f, 0.2f, 0.6f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        track->Rate_L = c.start;
        // Only a change of the flag is checked, because its value carries over from one case to
        // the next.
        const bool flag = track->Switch_Mesh_L;
        roll(true, c.pieces);
        frames();
        EXPECT_NEAR(track->Rate_L, c.expected, 1e-4f);
        EXPECT_EQ(track->Switch_Mesh_L, c.toggles ? !flag : flag);
        EXPECT_EQ(track->Switch_Mesh_R, false) << "the right side did not move";
        // Flag on: each piece its own mesh; off: its front neighbour's.
        for (bool left : {true, false})
            for (int i : {0, 1}) {
                // Even pieces own meshA and odd ones meshB, so pieces 0 and 1 cover both kinds.
                // When the rate wraps, each piece jumps back by one place, and swapping the meshes
                // at that moment keeps the pattern running on.
                const auto& own = i % 2 == 0 ? meshA : meshB;
                const auto& next = i % 2 == 0 ? meshB : meshA;
                EXPECT_EQ(side(left).pieces[std::size_t(i)]->node().get<Engine::MeshHolder>()->mesh,
                          switched(left) ? own : next);
            }
        // An upper-run piece sits the rate's part of the way to its rear neighbour's (forward) place.
        const float restZ = shape.halfRun() - shape.pitch * (float(kUpper) + 0.5f);
        EXPECT_NEAR(where(true, kUpper).z, restZ + c.expected * shape.pitch, 1e-4f);
    }
}

TEST_F(Static_Track, HiddenHullOrPauseFreezesTheTrack) {
    Track_Joint_CS* p = pin(leftSide, 4);
    frames();
    // A moving frame first, so that Delta_Ang_L isn't zero. Otherwise a delta that had been reset
    // would pass for one left untouched.
    roll(true, 0.1f);
    frames();
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused ? "paused" : "hidden");
        // Each round has only one reason to freeze: first the hull is unseen with the game
        // running, then it is seen with the game paused.
        body->Visible_Flag = paused; // the paused case is seen
        Game_Controller_CS::Is_Paused = paused;
        const Engine::Vec3 before = where(true, kUpper);
        const Engine::Vec3 pinBefore = p->transform().position();
        const float rateBefore = track->Rate_L;
        const float deltaBefore = track->Delta_Ang_L;
        const bool switchBefore = track->Switch_Mesh_L;
        for (int i = 0; i < 5; ++i) {
            // Five rolls come to 1.5 pieces, so a track that still ran would show it in the rate
            // and the positions.
            roll(true, 0.3f);
            frames();
        }
        if (!paused) {
            EXPECT_FALSE(track->Is_Visible);
        }
        EXPECT_EQ(track->Rate_L, rateBefore);
        EXPECT_EQ(track->Switch_Mesh_L, switchBefore);
        EXPECT_EQ(track->Delta_Ang_L, deltaBefore) << "not refreshed";
        EXPECT_EQ(where(true, kUpper), before);
        EXPECT_EQ(p->transform().position(), pinBefore);
    }
}

TEST_F(Static_Track, ChainStaysClosedWhileRoadWheelsRiseAndFall) {
    frames();
    // Checked before anything moves, so a gap found later comes from the motion and not from the
    // way the track was built.
    EXPECT_LT(widestGap(leftSide), 1e-5f) << "the chain is built closed";
    // The road wheels swing up to 3 cm off their rest, neighbours against each other (slopes of up to 15
    // degrees over the two pieces between them), first with the chain resting, then running forward at a
    // fifth of a piece per frame. A wrong joint or angle rule opens gaps of centimetres.
    float widest[2] = {0, 0};
    for (int f = 0; f < 180; ++f) {
        for (bool left : {true, false})
            for (std::size_t k = 0; k < side(left).roadWheels.size(); ++k) {
                Engine::Transform& w = side(left).roadWheels[k]->transform();
                const float rest = -shape.radius() + 0.3f;
                // The height is worked out from rest in each frame, so errors don't build up.
                // cos(2k) gives neighbours different swings, about 1, -0.42 and -0.65 for the
                // first three, and the sine repeats about every 42 frames, twice in each half.
                w.setLocalPosition({rest + 0.03f * std::sin(0.15f * float(f)) * std::cos(2.0f * float(k)),
                                    w.localPosition().y, w.localPosition().z});
            }
        const bool running = f >= 90;
        // Rolling by zero leaves the wheel where it is. The 0.2 lies inside the range of the
        // random cap, so some of the running frames slide a little less.
        roll(true, running ? 0.2f : 0.0f);
        roll(false, running ? 0.2f : 0.0f);
        frames();
        // `running` picks the slot, so the widest gap at rest and the widest while running are
        // kept apart, each over both sides.
        widest[running] = std::max({widest[running], widestGap(leftSide), widestGap(rightSide)});
    }
    EXPECT_LT(widest[0], 0.005f) << "resting";
    EXPECT_LT(widest[1], 0.005f) << "running";
}

TEST_F(Static_Track, AnchoredPieceFollowsItsRoadWheel) {
    // The piece that rests on the second road wheel. The assertion below guards this choice: if
    // the layout changed, the test would stop instead of measuring a piece without an anchor.
    Static_Track_Piece_CS* anchored = leftSide.pieces[std::size_t(firstLowerPiece() + 5)];
    ASSERT_EQ(anchored->Type, 1);
    frames();
    const Engine::Vec3 rest = anchored->transform().localPosition();
    Engine::Transform& w = leftSide.roadWheels[1]->transform();
    w.setLocalPosition(w.localPosition() + Engine::Vec3{0.05f, 0, 0});
    frames(3);
    // The piece takes the wheel's whole travel in x and none of it in z.
    EXPECT_NEAR(anchored->transform().localPosition().x, rest.x + 0.05f, 1e-5f);
    EXPECT_NEAR(anchored->transform().localPosition().z, rest.z, 1e-5f);
    EXPECT_NEAR(rightSide.pieces[std::size_t(firstLowerPiece() + 5)]->transform().localPosition().x, rest.x,
                1e-5f)
        << "the other side's wheel did not move";
}

TEST_F(Static_Track, DestroyedSideHidesAndRepairShowsItAgain) {
    Track_Joint_CS* leftPin = pin(leftSide, 3);
    Track_Joint_CS* rightPin = pin(rightSide, 3);
    frames();
    hull->broadcast(Tank_Messages::Track_Destroyed_Linkage, true);
    for (bool left : {true, false})
        for (Static_Track_Piece_CS* p : side(left).pieces) {
            // Checked straight after the broadcast with no frame between, so the message itself
            // has to switch the piece, its drawing and its mesh switch.
            EXPECT_EQ(p->enabled(), !left);
            EXPECT_EQ(p->node().get<Engine::Drawable>()->enabled(), !left);
            EXPECT_EQ(p->node().get<Static_Track_Switch_Mesh_CS>()->enabled(), !left);
        }
    EXPECT_FALSE(leftPin->enabled());
    EXPECT_TRUE(rightPin->enabled());
    // The hidden side stands still while the other runs on.
    const Engine::Vec3 frozen = where(true, kUpper);
    const Engine::Vec3 running = where(false, kUpper);
    // Both wheels turn alike, so only the broken state can keep the left side still.
    roll(true, 0.2f);
    roll(false, 0.2f);
    frames();
    EXPECT_EQ(where(true, kUpper), frozen);
    EXPECT_NE(where(false, kUpper), running);

    hull->broadcast(Tank_Messages::Track_Repaired_Linkage, true);
    frames();
    for (Static_Track_Piece_CS* p : leftSide.pieces) {
        EXPECT_TRUE(p->enabled());
        EXPECT_TRUE(p->node().get<Engine::Drawable>()->enabled());
    }
    EXPECT_TRUE(leftPin->enabled());
    // Measured from the piece's rest place and not from where it froze, so a piece that was merely
    // shown again at its old position would fail if the rate had changed.
    EXPECT_NEAR(where(true, kUpper).z - (shape.halfRun() - shape.pitch * (float(kUpper) + 0.5f)),
                track->Rate_L * shape.pitch, 1e-4f)
        << "the repaired side takes up its current rate";
}

TEST_F(Static_Track, BrokenSideFallsAsALooseChainThatGoesAfterTheRepairTime) {
    Track_Joint_CS* leftPin = pin(leftSide, 3);
    frames();
    // Both rates are set away from zero, so that the reset below can be seen.
    track->Rate_L = 0.4f;
    track->Rate_R = 0.6f;
    hull->broadcast(Tank_Messages::Track_Destroyed_Linkage, true);
    // Breaking in the middle of the chain makes the copies run to the last piece and then wrap
    // round to the first.
    const std::size_t start = 6;
    leftSide.pieces[start]->Start_Breaking(1.0f);
    EXPECT_EQ(track->Rate_L, 0);
    // The break sets both rates to zero, although only the left side falls apart.
    EXPECT_EQ(track->Rate_R, 0);
    frames(); // the copies' piece and switch components go at the end of the frame

    // The copies: top-level objects named after the pieces, in chain order from the broken one.
    std::vector<Engine::Node*> copies;
    // The original pieces hang below the hull, so a root whose name starts this way can only be a
    // copy. The comparison with 0 makes rfind a test for a prefix.
    for (Engine::Transform* t : scene->roots())
        if (t->node().name().rfind("TrackBelt_L_", 0) == 0) copies.push_back(&t->node());
    const std::size_t n = leftSide.pieces.size();
    // An assertion, because the loop below indexes the copies by piece number.
    ASSERT_EQ(copies.size(), n);
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        Engine::Node& c = *copies[i];
        // With start 6, copy 0 is piece 6, and the copies after the last piece carry on from piece
        // 0.
        EXPECT_EQ(c.name(), leftSide.pieces[(start + i) % n]->node().name());
        const Engine::Body* b = c.get<Engine::Body>();
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->mass(), track->Mass);
        EXPECT_EQ(c.get<Static_Track_Piece_CS>(), nullptr);
        EXPECT_EQ(c.get<Static_Track_Switch_Mesh_CS>(), nullptr);
        EXPECT_TRUE(c.get<Engine::Drawable>()->enabled());
        const Engine::Node* reinforce = c.findChild("Reinforce");
        ASSERT_NE(reinforce, nullptr);
        EXPECT_EQ(reinforce->layer(), Layer_Settings_CS::Reinforce_Layer);
        EXPECT_FLOAT_EQ(reinforce->get<Engine::SphereShape>()->radius(), shape.pitch);
        const Engine::HingeJoint* hinge = c.get<Engine::HingeJoint>();
        // The last copy has nothing to hold on to. A hinge from it to the first would close the
        // chain into a loop.
        if (i + 1 == n) {
            EXPECT_EQ(hinge, nullptr) << "an open chain";
            continue;
        }
        ASSERT_NE(hinge, nullptr);
        EXPECT_EQ(hinge->connectedBody.get(), copies[i + 1]->get<Engine::Body>());
        // The hinge sits half a pitch ahead of the piece's centre, where it meets the next one,
        // and turns about the local x axis, across the track.
        EXPECT_EQ(hinge->anchor, (Engine::Vec3{0, 0, shape.pitch * 0.5f}));
        EXPECT_EQ(hinge->axis, (Engine::Vec3{1, 0, 0}));
        EXPECT_FLOAT_EQ(hinge->breakForce, 100000);
    }
    // The pin rides along on its piece's copy, shown and no longer placed.
    const Engine::Node* copiedPin = copies[(3 + n - start) % n]->findChild("Pin");
    // The pin belongs to piece 3, three places before the start, so it rides on copy n - 3. Adding
    // n before subtracting keeps the unsigned index from dropping below zero.
    ASSERT_NE(copiedPin, nullptr);
    EXPECT_EQ(copiedPin->get<Track_Joint_CS>(), nullptr);
    EXPECT_TRUE(copiedPin->get<Engine::Drawable>()->enabled());
    EXPECT_FALSE(leftPin->node().get<Engine::Drawable>()->enabled()) << "the original stays hidden";
    for (Static_Track_Piece_CS* p : rightSide.pieces)
        EXPECT_TRUE(p->enabled()) << "the right side is untouched";

    const float startY = copies[0]->transform().position().y;
    frames(30);
    EXPECT_LT(copies[0]->transform().position().y, startY - 0.5f) << "half a second of falling";
    int joined = 0;
    // Each neighbouring pair adds one if its centres are within 1.2 pitches, which leaves some
    // slack for the hinges.
    for (std::size_t i = 0; i + 1 < n; ++i)
        joined += Engine::length(copies[i]->transform().position() - copies[i + 1]->transform().position()) <
                  shape.pitch * 1.2f;
    EXPECT_EQ(joined, int(n) - 1) << "the hinges hold the chain together";
    // A handle can tell that its node has been destroyed, which the plain pointers in `copies`
    // can't. Those mustn't be used after the next frames.
    Engine::Handle<Engine::Node> first(copies[0]);
    // With the earlier 1 and 30 this makes 63 frames, just over the one second given to
    // Start_Breaking.
    frames(32);
    EXPECT_FALSE(first) << "gone after the repair time";
    for (Engine::Transform* t : scene->roots())
        EXPECT_NE(t->node().name().rfind("TrackBelt_L_", 0), 0u);
}

// Makes no track in advance, because each case below needs a fresh one that it can alter before
// the first frame.
class Static_Track_Setup : public Track_World {};

TEST_F(Static_Track_Setup, ReferenceWheelsByNameOrAnErrorThatStopsTheTrack) {
    struct Case {
        const char* name;
        const char* parent;
        bool found;
    };
    // The name alone isn't enough: the right wheel with an empty parent name counts as missing,
    // just like a wrong name under the right parent.
    const Case cases[] = {{"SprocketWheel_L", "SprocketWheel", true},
                          {"SprocketWheel_L", "", false},
                          {"Wrong", "SprocketWheel", false}};
    int hulls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is shared by the cases, so an old error would otherwise answer for this one.
        rt.log().clearLines();
        ++hulls;
        newHull("MainBody_" + std::to_string(hulls), {float(hulls) * 10, 5, 0});
        makeTrack();
        // Clears the direct pointer so that the wheel has to be found by name. Only the left side
        // is touched, yet a failure there has to stop the whole track.
        track->Reference_L = nullptr;
        track->Reference_Name_L = c.name;
        track->Reference_Parent_Name_L = c.parent;
        // Set before the first frame, when the radius is measured, so that a track that starts
        // includes it.
        track->Radius_Offset = 0.02f;
        frames();
        const Engine::Vec3 before = leftSide.pieces[3]->transform().localPosition();
        spin(*leftSide.reference, true, -10);
        frames();
        EXPECT_EQ(logged(Engine::LogLevel::Error, "'Reference wheels' for Static_Track cannot be found."),
                  !c.found);
        EXPECT_EQ(track->enabled(), c.found);
        EXPECT_EQ(track->Reference_L.get(), c.found ? leftSide.reference : nullptr);
        // A stopped track must leave its pieces in place although the wheel has turned by 10
        // degrees.
        EXPECT_EQ(leftSide.pieces[3]->transform().localPosition() != before, c.found);
        if (c.found) {
            EXPECT_NEAR(track->Reference_Radius_L, shape.radius() + 0.02f, 1e-6f);
        }
    }
}

TEST_F(Static_Track_Setup, AnchorByNameOrAWarningThatMakesThePieceHang) {
    struct Case {
        bool direct;
        const char* name;
        int type;
    };
    // The pointer as built, a name that matches a wheel, and a name that matches none. The last
    // one must leave the piece usable, hanging as type 2.
    const Case cases[] = {{true, "", 1}, {false, "RoadWheel_L_2", 1}, {false, "RoadWheel_L_9", 2}};
    int hulls = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rt.log().clearLines();
        ++hulls;
        newHull("MainBody_" + std::to_string(hulls), {float(hulls) * 10, 5, 0});
        makeTrack();
        Static_Track_Piece_CS* piece = leftSide.pieces[std::size_t(firstLowerPiece() + 5)];
        if (!c.direct) {
            // Without this the pointer would still be set and the names would not be put to the
            // test.
            piece->Anchor_Transform = nullptr;
            piece->Anchor_Name = c.name;
            piece->Anchor_Parent_Name = "RoadWheel";
        }
        frames();
        EXPECT_EQ(piece->Type, c.type);
        EXPECT_EQ(logged(Engine::LogLevel::Warning,
                         "'Anchor_Transform' cannot be found in " + piece->node().name() + "."),
                  c.type == 2);
        Engine::Transform& w = leftSide.roadWheels[1]->transform();
        const float x = piece->transform().localPosition().x;
        w.setLocalPosition(w.localPosition() + Engine::Vec3{0.02f, 0, 0});
        // Several frames, because a hanging piece is placed from its neighbours and may need more
        // than one to settle.
        frames(3);
        // Hanging between its neighbours, the piece rises with its anchored rear neighbour, but not as far.
        EXPECT_NEAR(piece->transform().localPosition().x - x, c.type == 1 ? 0.02f : 0.01f,
                    c.type == 1 ? 1e-5f : 6e-3f);
    }
}

} // namespace
