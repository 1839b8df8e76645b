// The connector pins between static-track pieces, and the switch between the static track and the scroll
// tracks by the height of the main camera's view at the tank.

#include "Track_World.h"
#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "game/tracks/Track_LOD_Control_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// Each test builds its objects under the hull that Track_World supplies, then steps the runtime
// with frames() and reads transforms or active flags back. Pins are checked against positions and
// angles computed from the pieces. The track switch is driven by moving a tagged camera or by
// broadcasting messages on the hull. Component references are assigned before the first frame, and
// a moved camera or changed flag shows its effect only after a further one.
class Track_Joint : public Track_World {};

TEST_F(Track_Joint, PinSitsBetweenTheEndsOfItsTwoPiecesTurnedHalfway) {
    struct Case {
        float frontAngle;
        Engine::Vec3 frontPosition; // the base piece is at the origin of the track, turned 0
        bool pinOnBase;             // else on the track object (placed through world axes)
    };
    // In line; bent by 30 degrees about their common joint.
    const float h = 0.05f;
    const float bend = 30 * Engine::kDeg2Rad;
    // The joint lies at (0, 0, h), and the front piece's centre is a further h along its own
    // turned forward axis. For 30 degrees that gives (0.025, 0, 0.0933), so both pieces still meet
    // at the joint.
    const Engine::Vec3 bent{h * std::sin(bend), 0, h + h * std::cos(bend)};
    const Case cases[] = {
        {0, {0, 0, 2 * h}, true}, {30, bent, true}, {0, {0, 0, 2 * h}, false}, {30, bent, false}};
    Engine::Node& trackObject = group("Track");
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.frontAngle << (c.pinOnBase ? " on the base" : " on the track"));
        Engine::Node& base = scene->createNode("Base", &trackObject);
        base.transform().setLocalRotation(Engine::Quat::fromEuler(0, 0, 270));
        Engine::Node& front = scene->createNode("Front", &trackObject);
        front.transform().setLocalPlacement(c.frontPosition, Engine::Quat::fromEuler(0, c.frontAngle, 270));
        Engine::Node& pinObject = scene->createNode("Pin", c.pinOnBase ? &base : &trackObject);
        // An offset, unturned start means a pin that is never moved fails the checks below.
        pinObject.transform().setLocalPosition({0.3f, -0.2f, 0.1f}); // anywhere to start with
        auto* joint = pinObject.add<Track_Joint_CS>();
        joint->Base_Transform = &base;
        joint->Front_Transform = &front;
        joint->Joint_Offset = h;
        frames();
        const Engine::Vec3 shared = base.transform().position() + base.transform().forward() * h;
        EXPECT_LT(Engine::length(pinObject.transform().position() - shared), 1e-4f);
        const Engine::Quat q = pinObject.transform().rotation();
        // Both angles are needed: 15 degrees from each of two pieces 30 apart leaves only the
        // halfway turn, whereas one check alone would also accept a pin tilted some other way.
        EXPECT_NEAR(Engine::angleBetween(q, base.transform().rotation()), c.frontAngle / 2, 1e-2f);
        EXPECT_NEAR(Engine::angleBetween(q, front.transform().rotation()), c.frontAngle / 2, 1e-2f);
        scene->destroyNow(base);
        scene->destroyNow(front);
        // A pin under the base goes with its parent, so only the one on the track object has to be
        // destroyed here.
        if (!c.pinOnBase) scene->destroyNow(pinObject);
    }
}

// The flag is cleared before the first frame, so the pin still has its creation position. Local
// positions are compared because the pin is a child of its piece, and the piece's own movement
// must not count.
TEST_F(Track_Joint, PinStaysPutWhileTheHullIsUnseen) {
    makeTrack();
    Track_Joint_CS* p = pin(leftSide, 4);
    body->Visible_Flag = false;
    const Engine::Vec3 start = p->transform().localPosition();
    frames(2);
    EXPECT_EQ(p->transform().localPosition(), start);
    body->Visible_Flag = true;
    frames();
    EXPECT_NE(p->transform().localPosition(), start);
}

class Track_LOD : public Track_World {
protected:
    Track_LOD() {
        staticTrack = &group("Track");
        scrollL = &scene->createNode("ScrollTrack_L", hull);
        scrollR = &scene->createNode("ScrollTrack_R", hull);
        Engine::Node& cam = scene->createNode("Camera");
        cam.setTag(std::string(Engine::Tags::MainCamera));
        camera = cam.add<Engine::Camera>();
        camera->fieldOfView = 60;
        lod = hull->add<Track_LOD_Control_CS>();
        lod->Static_Track = staticTrack;
        lod->Scroll_Track_L = scrollL;
        lod->Scroll_Track_R = scrollR;
    }
    // The camera `d` from the hull, behind it.
    void cameraAt(float d) {
        // The height of the view is 2 * d * tan(30), about 1.155 * d, so the threshold of 15 is
        // crossed at roughly 12.99 units.
        camera->transform().setPosition(hull->transform().position() - Engine::Vec3{0, 0, d});
    }
    // True: the static track shows; false: the scroll tracks. Fails on any other mix.
    bool staticShown() const {
        // These are EXPECTs because gtest's ASSERT macros return without a value and cannot be
        // used in a function that returns bool.
        EXPECT_EQ(scrollL->activeSelf(), scrollR->activeSelf());
        EXPECT_NE(staticTrack->activeSelf(), scrollL->activeSelf());
        return staticTrack->activeSelf();
    }

    Engine::Node* staticTrack = nullptr;
    Engine::Node* scrollL = nullptr;
    Engine::Node* scrollR = nullptr;
    Engine::Camera* camera = nullptr;
    Track_LOD_Control_CS* lod = nullptr;
};

TEST_F(Track_LOD, ViewHeightPicksTheTrackAtSetUpAndSwitchesBothWays) {
    // A 60-degree view 10 units away is 11.55 high (near), 20 units away 23.09 (far); the threshold is 15.
    cameraAt(20);
    frames();
    EXPECT_FALSE(staticShown());
    // 13.1 units give 15.13, 12.9 give 14.90.
    const float distances[] = {10, 13.1f, 12.9f, 20, 10};
    const bool near[] = {true, false, true, false, true};
    for (std::size_t i = 0; i < std::size(distances); ++i) {
        SCOPED_TRACE(distances[i]);
        cameraAt(distances[i]);
        frames();
        EXPECT_EQ(staticShown(), near[i]);
    }
}

TEST_F(Track_LOD, UnseenHullKeepsItsTracks) {
    cameraAt(10);
    frames();
    body->Visible_Flag = false;
    cameraAt(20);
    frames(3);
    EXPECT_TRUE(staticShown());
}

TEST_F(Track_LOD, DestroyedTrackForcesTheStaticTrackUntilRepaired) {
    cameraAt(20);
    frames();
    ASSERT_FALSE(staticShown());
    hull->broadcast(Tank_Messages::Track_Destroyed_Linkage, false);
    // No frame runs between the broadcast and this check, so the message itself must swap the
    // tracks.
    EXPECT_TRUE(staticShown()) << "either side forces the static track";
    cameraAt(10);
    frames();
    cameraAt(20);
    frames();
    EXPECT_TRUE(staticShown()) << "no switching while a track is broken";
    // The camera is at 20 when the repair arrives, so the view has not changed sides and nothing
    // triggers a switch. Going to 10 counts as near with the static track already showing, and the
    // return to 20 is then a real crossing that brings the scroll tracks back.
    hull->broadcast(Tank_Messages::Track_Repaired_Linkage, false);
    frames();
    EXPECT_TRUE(staticShown()) << "still counted far: only a crossing to near and back switches";
    cameraAt(10);
    frames();
    cameraAt(20);
    frames();
    EXPECT_FALSE(staticShown());
}

TEST_F(Track_LOD, MissingTrackLeavesTheTracksAsTheyAre) {
    lod->Scroll_Track_R = nullptr;
    // At 10 units a working switch would show the static track, so hiding it first makes any
    // switching visible.
    staticTrack->setActive(false);
    cameraAt(10);
    frames();
    EXPECT_TRUE(logged(Engine::LogLevel::Warning,
                       "Track LOD system cannot work, because the tracks are not assigned."));
    // The component removes itself within that frame, so it is looked up on the hull; the lod
    // pointer must not be used from here on.
    EXPECT_EQ(hull->get<Track_LOD_Control_CS>(), nullptr);
    EXPECT_FALSE(staticTrack->activeSelf());
    EXPECT_TRUE(scrollL->activeSelf());
}

} // namespace
