// A built tank losing a track and getting it back, as the damage centre announces it: the side's links
// hide, a loose chain of them falls off the tank and is gone after the repair time, the other side runs on,
// and the repair brings the side back.

#include "Track_Fixture.h"
#include "engine/physics/Body.h"
#include "engine/physics/Joint.h"
#include "engine/render/Drawable.h"
#include "engine/scene/Scene.h"
#include "game/frame/Tank_Messages.h"
#include "game/tracks/Track_LOD_Control_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Track_Break = Track_World;

bool shown(const Engine::Node& n) {
    const auto* d = n.get<Engine::Drawable>();
    return d && d->enabled() && n.activeInHierarchy();
}

// The loose links: top-level objects with a body, named like a link of the side.
std::vector<Engine::Node*> looseLinks(Engine::Scene& scene, bool left) {
    std::vector<Engine::Node*> found;
    const std::string prefix = std::string("TrackBelt_") + (left ? "L_" : "R_");
    for (Engine::Transform* t : scene.roots()) {
        Engine::Node& n = t->node();
        if (n.name().starts_with(prefix) && n.get<Engine::Body>() && !n.isDestroyed()) found.push_back(&n);
    }
    return found;
}

TEST_F(Track_Break, ALostTrackFallsOffInOnePieceIsGoneAfterTheRepairTimeAndComesBackOnRepair) {
    loadTank("Medium_Tank");
    Engine::Node* track = hull->findChild("Track");
    ASSERT_NE(track, nullptr);
    const std::vector<Engine::Node*> left = trackLinks(*track, true), right = trackLinks(*track, false);
    ASSERT_GT(left.size(), 40u);
    run(1.0f);
    demand(0, 0.5f);
    run(1.0f); // driving: both tracks run

    constexpr float kRepairTime = 8;
    hull->broadcast(Tank_Messages::Track_Destroyed_Linkage, true);
    left.front()->get<Static_Track_Piece_CS>()->Start_Breaking(kRepairTime);
    for (Engine::Node* link : left)
        EXPECT_FALSE(shown(*link)) << link->name();
    for (Engine::Node* link : right)
        EXPECT_TRUE(shown(*link)) << link->name();

    std::vector<Engine::Node*> loose = looseLinks(*rt.scene(), true);
    ASSERT_EQ(loose.size(), left.size()) << "one loose copy of every link of the side";
    EXPECT_TRUE(looseLinks(*rt.scene(), false).empty());
    int hinges = 0;
    for (Engine::Node* n : loose) {
        EXPECT_TRUE(shown(*n)) << n->name();
        if (n->get<Engine::HingeJoint>()) ++hinges;
    }
    EXPECT_EQ(hinges, static_cast<int>(left.size()) - 1) << "an open chain";

    // The right track keeps running while the tank drives on; the loose chain is left behind on the ground.
    const float rightRate = track->get<Static_Track_Parent_CS>()->Rate_R;
    Engine::Node* link = loose.front();
    const Engine::Handle<Engine::Node> watched(link);
    run(3.0f);
    EXPECT_NE(track->get<Static_Track_Parent_CS>()->Rate_R, rightRate);
    ASSERT_TRUE(watched) << "still there before the repair time";
    EXPECT_GT(Engine::distance(watched->transform().position(), hull->transform().position()), 3.0f)
        << "the tank has left it behind";
    EXPECT_LT(watched->transform().position().y, hull->transform().position().y) << "it lies below the hull";

    run(kRepairTime - 3.0f + 0.2f);
    EXPECT_FALSE(watched) << "removed after the repair time";
    EXPECT_TRUE(looseLinks(*rt.scene(), true).empty());

    hull->broadcast(Tank_Messages::Track_Repaired_Linkage, true);
    run(0.5f);
    for (Engine::Node* l : left)
        EXPECT_TRUE(shown(*l)) << l->name();
    EXPECT_LT(restingJointGap(true), 0.005f) << "the repaired side is a closed chain again";
}

TEST_F(Track_Break, ALostTrackForcesTheHeavyTanksStaticTrackUntilTheRepair) {
    loadTank("Heavy_Tank");
    auto* lod = hull->get<Track_LOD_Control_CS>();
    ASSERT_NE(lod, nullptr);
    Engine::Node* track = hull->findChild("Track");
    Engine::Node* scrollL = hull->findChild("ScrollTrack_L");
    Engine::Node* scrollR = hull->findChild("ScrollTrack_R");
    ASSERT_TRUE(track && scrollL && scrollR);
    run(0.5f);

    hull->broadcast(Tank_Messages::Track_Destroyed_Linkage, false);
    run(0.2f);
    EXPECT_TRUE(track->activeSelf());
    EXPECT_FALSE(scrollL->activeSelf());
    EXPECT_FALSE(scrollR->activeSelf());
    EXPECT_FALSE(lod->enabled()) << "no switching while a track is lost";

    hull->broadcast(Tank_Messages::Track_Repaired_Linkage, false);
    EXPECT_TRUE(lod->enabled());
}

} // namespace
