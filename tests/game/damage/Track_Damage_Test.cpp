// Track damage: a track collider breaking its own side (the collider switches off, the linked static piece
// breaks open into loose copies), the repair after standing still for the repair time and never while the
// tank moves, a hit on a broken track, a track broken again while it is being repaired, and the tracks that
// are never repaired.

#include "Damage_World.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Node.h"
#include "game/tracks/Track_Scroll_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

class Track_Damage : public Damage_World {
protected:
    // Messages as the hull heard them (each broadcast reaches every probe below the hull too).
    std::size_t onHull(const std::string& message, bool isLeft) const {
        std::size_t n = 0;
        for (const Heard& h : heard)
            n += h.where == "MainBody" && h.message == message && h.arg == isLeft;
        return n;
    }
    std::size_t repairs(bool isLeft) const { return onHull("Track_Repaired_Linkage", isLeft); }
    // Loose copies of the left pieces at the top of the scene.
    std::size_t looseCopies() const {
        std::size_t n = 0;
        for (const Engine::Transform* t : scene->roots())
            n += t->node().name().rfind("Piece_L_", 0) == 0 && !t->node().isDestroyed();
        return n;
    }
};

TEST_F(Track_Damage, TrackColliderBreaksOnlyItsSideAndBreaksTheLinkedPieceOpen) {
    Damage_Tank t = addTank("Tank", {.staticTrack = true});
    frames();
    Track_Collider& left = t.colliders[0];
    Track_Collider& right = t.colliders[1];
    heard.clear();

    EXPECT_FALSE(left.part->Get_Damage(49, 0));
    EXPECT_FALSE(left.part->Get_Damage(500, 1));
    EXPECT_FLOAT_EQ(t.center->Left_Track_HP, 500);
    EXPECT_EQ(looseCopies(), 0u);
    EXPECT_TRUE(left.part->Get_Damage(500, 0));

    EXPECT_EQ(onHull("Track_Destroyed_Linkage", true), 1u);
    EXPECT_EQ(count("Track_Destroyed_Linkage"), 3u) << "from the hull: the hull and both turret bases";
    EXPECT_FALSE(left.box->enabled()) << "shells pass through the gap";
    EXPECT_TRUE(right.box->enabled());
    EXPECT_FLOAT_EQ(t.center->Right_Track_HP, 1000);
    // The linked piece broke open for the repair time: the side's pieces are hidden, and a loose copy of
    // each left the tank.
    EXPECT_EQ(looseCopies(), 2u);
    for (const Static_Track_Piece_CS* piece : t.pieces)
        EXPECT_FALSE(piece->enabled());

    // The right side on its own.
    heard.clear();
    EXPECT_TRUE(right.part->Get_Damage(1000, 0));
    EXPECT_EQ(onHull("Track_Destroyed_Linkage", false), 1u);
    EXPECT_FALSE(right.box->enabled());
    EXPECT_EQ(looseCopies(), 2u) << "the right collider has no linked piece";
}

TEST_F(Track_Damage, RepairWaitsForTheTankToStandStill) {
    Damage_Tank t = addTank("Tank", {.staticTrack = true});
    t.body->setVelocity({1, 0, 0}); // floating without drag: it keeps this speed
    frames();
    ASSERT_TRUE(t.center->Receive_Damage(1000, 3, 0));

    // Moving faster than 0.5 m/s: never repaired, and the broken track takes no further hit.
    frames(60 * 30);
    EXPECT_NEAR(Engine::length(t.body->velocity()), 1, 1e-3f);
    EXPECT_EQ(repairs(true), 0u);
    EXPECT_FLOAT_EQ(t.center->Left_Track_HP, 0);
    EXPECT_EQ(looseCopies(), 0u) << "the loose copies lasted the repair time";
    heard.clear();
    EXPECT_FALSE(t.colliders[0].part->Get_Damage(1000, 0));
    EXPECT_FLOAT_EQ(t.center->Left_Track_HP, 0);
    EXPECT_TRUE(heard.empty());

    // Standing still: the hit points climb back over the repair time, then the track is repaired.
    t.body->setVelocity({0, 0, 0});
    frames(60 * 10);
    EXPECT_NEAR(t.center->Left_Track_HP, 500, 5);
    const float waited = 10 + runUntil([&] { return repairs(true) > 0; }, 15);
    EXPECT_NEAR(waited, 20, 2.5f * kStep);
    EXPECT_EQ(repairs(true), 1u);
    EXPECT_EQ(repairs(false), 0u);
    EXPECT_FLOAT_EQ(t.center->Left_Track_HP, 1000);
    EXPECT_TRUE(t.colliders[0].box->enabled());
    for (const Static_Track_Piece_CS* piece : t.pieces)
        EXPECT_TRUE(piece->enabled());
    frames(60 * 5);
    EXPECT_EQ(repairs(true), 1u) << "once";
}

TEST_F(Track_Damage, TrackBrokenAgainDuringItsRepairStartsTheRepairOver) {
    Damage_Tank t = addTank("Tank", {.staticTrack = true});
    frames();
    ASSERT_TRUE(t.center->Receive_Damage(1000, 3, 0));
    frames(60 * 10);
    ASSERT_NEAR(t.center->Left_Track_HP, 500, 5);
    heard.clear();
    ASSERT_TRUE(t.center->Receive_Damage(600, 3, 0)) << "the climbing hit points can run out again";
    EXPECT_EQ(onHull("Track_Destroyed_Linkage", true), 1u);

    // Repaired the repair time after the second break, not after the first; the hit points climb steadily
    // up to their initial value.
    float previous = t.center->Left_Track_HP;
    bool steady = true;
    const float waited = runUntil(
        [&] {
            steady = steady && t.center->Left_Track_HP >= previous && t.center->Left_Track_HP <= 1000;
            previous = t.center->Left_Track_HP;
            return repairs(true) > 0;
        },
        25);
    EXPECT_NEAR(waited, 20, 2.5f * kStep);
    EXPECT_TRUE(steady);
    frames(60 * 5);
    EXPECT_EQ(repairs(true), 1u);
    EXPECT_FLOAT_EQ(t.center->Left_Track_HP, 1000);
}

TEST_F(Track_Damage, OnlyRepairableStaticAndScrollTracksComeBack) {
    struct Case {
        const char* what;
        bool staticTrack, scrollTrack, repairable, repaired;
    };
    const Case cases[] = {
        {"physics-joint track", false, false, true, false},
        {"static track, repair off", true, false, false, false},
        {"scroll track", false, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        heard.clear();
        Damage_Tank t = addTank(c.what, {.staticTrack = c.staticTrack});
        if (c.scrollTrack) {
            Engine::Node& belt = scene->createNode("Scroll_Track_R", t.hull);
            belt.add<Track_Scroll_CS>()->Reference_Wheel = &scene->createNode("Wheel", t.hull);
        }
        t.center->Repairable_Track = c.repairable;
        frames();
        ASSERT_TRUE(t.center->Receive_Damage(1000, 2, 1));
        frames(60 * 21);
        EXPECT_EQ(repairs(false), c.repaired ? 1u : 0u);
        EXPECT_FLOAT_EQ(t.center->Right_Track_HP, c.repaired ? 1000 : 0);
        scene->destroy(*t.root);
    }
}

TEST_F(Track_Damage, DeadTankRepairsNothing) {
    Damage_Tank t = addTank("Tank", {.staticTrack = true});
    frames();
    ASSERT_TRUE(t.center->Receive_Damage(1000, 3, 1));
    frames(60 * 5);
    ASSERT_TRUE(t.center->Receive_Damage(1000, 0, 0));
    frames(60 * 20);
    EXPECT_EQ(repairs(false), 0u);
}

} // namespace
