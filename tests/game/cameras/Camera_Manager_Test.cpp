// The camera manager's modes and buttons, the pivots' switching (camera, listener, main-camera tag, light)
// and their following of the selected tank's markers.

#include "Camera_Set.h"
#include "engine/render/Light.h"
#include "game/cameras/Gun_Camera_CS.h"
#include "game/cameras/RC_Camera_CS.h"
#include "game/frame/Light_Sync_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using Oakrun::Testing::Camera_Set;
using Oakrun::Testing::kFrame;
using Oakrun::Testing::Pivot;

class Camera_Manager : public Camera_Set {
protected:
    // Which orbit camera is live, checked on every mark that says so.
    void ExpectLive(const Pivot& live, const Pivot& off) {
        EXPECT_TRUE(live.camera->enabled());
        EXPECT_TRUE(live.listener->enabled());
        EXPECT_TRUE(live.listener->isCurrent());
        EXPECT_EQ(live.camera->node().tag(), "MainCamera");
        EXPECT_EQ(Engine::findMainCamera(*scene), live.camera);
        ExpectOff(off);
    }
    static void ExpectOff(const Pivot& off) {
        EXPECT_FALSE(off.camera->enabled());
        EXPECT_FALSE(off.listener->enabled());
        EXPECT_EQ(off.camera->node().tag(), "Untagged");
    }
};

TEST_F(Camera_Manager, StartsOnTheThirdPersonPivotWithTheLightFollowingIt) {
    Load();
    Engine::Node& sun = scene->createNode("Sun");
    sun.add<Engine::Light>();
    auto* light = sun.add<Light_Sync_CS>();
    Frame();
    ExpectLive(tpv, fpv);
    EXPECT_EQ(light->cameraPivotTransform.get(), tpv.node);
    EXPECT_FLOAT_EQ(light->offsetAngle, -90);
    EXPECT_FALSE(rcButton->activeSelf()) << "no RC camera in this scene: its button stays hidden";
    EXPECT_TRUE(pointButton->activeSelf());
}

TEST_F(Camera_Manager, WithoutGunAndRCCamerasTheirRequestsAreConsumedAndTheCameraPointButtonWorks) {
    Load();
    Frame();
    Engine::Node& sun = scene->createNode("Sun");
    sun.add<Engine::Light>();
    auto* light = sun.add<Light_Sync_CS>();

    // All three buttons in one frame: the gun and RC switches are not taken (no such cameras), so the
    // camera-point request is acted on in the same frame.
    General_Settings_CS::IsGunCameraButtonPressing = true;
    General_Settings_CS::IsRCButtonPressing = true;
    General_Settings_CS::IsCameraPointButtonPressing = true;
    Frame();
    EXPECT_FALSE(General_Settings_CS::IsGunCameraButtonPressing);
    EXPECT_FALSE(General_Settings_CS::IsRCButtonPressing);
    EXPECT_FALSE(General_Settings_CS::IsCameraPointButtonPressing);
    EXPECT_FALSE(manager->gunCameraFlag);
    EXPECT_FALSE(manager->rcCameraFlag);
    EXPECT_TRUE(manager->fpvCameraFlag);
    ExpectLive(fpv, tpv);
    EXPECT_EQ(light->cameraPivotTransform.get(), fpv.node);
    EXPECT_FALSE(rcButton->activeSelf());
    EXPECT_TRUE(pointButton->activeSelf());

    // A lone gun request neither hides the buttons nor leaves the orbit view.
    General_Settings_CS::IsGunCameraButtonPressing = true;
    Frame();
    EXPECT_FALSE(General_Settings_CS::IsGunCameraButtonPressing);
    EXPECT_FALSE(manager->gunCameraFlag);
    ExpectLive(fpv, tpv);
    EXPECT_TRUE(pointButton->activeSelf());
    EXPECT_FALSE(rcButton->activeSelf());

    General_Settings_CS::IsCameraPointButtonPressing = true;
    Frame();
    EXPECT_FALSE(manager->fpvCameraFlag);
    ExpectLive(tpv, fpv);
    EXPECT_EQ(light->cameraPivotTransform.get(), tpv.node);
}

TEST_F(Camera_Manager, RequestsMadeWhilePausedAreActedOnInTheFirstFrameAfterThePause) {
    Load();
    Frame();
    controller->Pause(true);
    General_Settings_CS::IsCameraPointButtonPressing = true;
    Frames(5);
    EXPECT_TRUE(General_Settings_CS::IsCameraPointButtonPressing);
    ExpectLive(tpv, fpv);

    controller->Pause(false);
    Frame();
    EXPECT_FALSE(General_Settings_CS::IsCameraPointButtonPressing);
    ExpectLive(fpv, tpv);
}

TEST_F(Camera_Manager, GunAndRemoteCamerasTakeOverInTheOrderOfTheModeTable) {
    Load();
    // The two cameras as far as the manager knows them.
    Engine::Node& gunNode = scene->createNode("Gun_Camera");
    auto* gunCamera = gunNode.add<Engine::Camera>();
    gunCamera->setEnabled(false);
    auto* gun = gunNode.add<Gun_Camera_CS>();
    gun->Gun_Camera = gunCamera;
    auto* rc = scene->createNode("RC_Camera").add<RC_Camera_CS>();
    manager->gunCameraScript = gun;
    manager->rcCameraScript = rc;
    const auto tank = Tank("Tank", {0, 0, 0});
    Select(tank);
    Frame();
    EXPECT_TRUE(rcButton->activeSelf()) << "an RC camera exists: its button is shown";
    EXPECT_EQ(rc->Target(), &tank.tpv->transform());
    EXPECT_EQ(gun->Target(), &tank.gun->transform());

    // RC mode: the orbit camera goes off, the camera-point request waits.
    General_Settings_CS::IsRCButtonPressing = true;
    Frame();
    EXPECT_TRUE(manager->rcCameraFlag);
    EXPECT_TRUE(rc->Is_Enabled);
    ExpectOff(tpv);
    ExpectOff(fpv);
    EXPECT_FALSE(pointButton->activeSelf());
    EXPECT_TRUE(rcButton->activeSelf());
    General_Settings_CS::IsCameraPointButtonPressing = true;
    Frame();
    EXPECT_TRUE(General_Settings_CS::IsCameraPointButtonPressing);

    // The gun camera over RC mode: the RC camera goes off, RC mode stays, an RC request is swallowed.
    General_Settings_CS::IsGunCameraButtonPressing = true;
    Frame();
    EXPECT_TRUE(manager->gunCameraFlag);
    EXPECT_TRUE(gunCamera->enabled());
    EXPECT_FALSE(rc->Is_Enabled);
    EXPECT_TRUE(manager->rcCameraFlag);
    EXPECT_FALSE(rcButton->activeSelf());
    General_Settings_CS::IsRCButtonPressing = true;
    Frame();
    EXPECT_FALSE(General_Settings_CS::IsRCButtonPressing);
    EXPECT_TRUE(manager->rcCameraFlag);
    EXPECT_FALSE(rc->Is_Enabled);

    // A newly selected tank leaves the gun sight: back to the RC camera; the orbit cameras stayed off.
    const auto second = Tank("Second", {20, 0, 0});
    Select(second);
    EXPECT_FALSE(manager->gunCameraFlag);
    EXPECT_FALSE(gunCamera->enabled());
    EXPECT_TRUE(rc->Is_Enabled);
    EXPECT_EQ(rc->Target(), &second.tpv->transform());
    EXPECT_TRUE(rcButton->activeSelf());
    ExpectOff(tpv);
    ExpectOff(fpv);

    // RC mode ends; the waiting camera-point request takes effect in the same frame.
    General_Settings_CS::IsRCButtonPressing = true;
    Frame();
    EXPECT_FALSE(manager->rcCameraFlag);
    EXPECT_FALSE(rc->Is_Enabled);
    EXPECT_FALSE(General_Settings_CS::IsCameraPointButtonPressing);
    ExpectLive(fpv, tpv);
    EXPECT_TRUE(pointButton->activeSelf());
}

TEST_F(Camera_Manager, PivotFollowsItsMarkerInThePhysicsStepAndStaysWhenTheTankIsGone) {
    Load();
    const auto tank = Tank("Tank", {5, 0, 3}, 40);
    Frame();
    Select(tank);
    EXPECT_TRUE(Engine::approxEqual(tpv.node->transform().position(), tank.tpv->transform().position()));
    EXPECT_TRUE(Engine::approxEqual(fpv.node->transform().position(), tank.fpv->transform().position()));

    tank.root->transform().setPosition({6, 0, 3});
    const std::int64_t before = Steps();
    rt.frame(kFrame / 4); // a frame without a physics step
    ASSERT_EQ(Steps(), before);
    EXPECT_FLOAT_EQ(tpv.node->transform().position().x, 5);
    rt.frame(kFrame);
    ASSERT_GT(Steps(), before);
    EXPECT_TRUE(Engine::approxEqual(tpv.node->transform().position(), {6, 2, 3}, 1e-4f));

    // Only the position follows: the TPV view keeps its world direction while the tank turns.
    const Engine::Quat view = tpv.node->transform().rotation();
    tank.root->transform().setRotation(Engine::Quat::fromEuler(0, 130, 0));
    Frames(3);
    EXPECT_TRUE(Engine::approxEqual(tpv.node->transform().rotation(), view, 1e-3f));

    scene->destroy(*tank.root);
    Frames(3);
    EXPECT_FALSE(tpv.pivot->Target());
    EXPECT_TRUE(Engine::approxEqual(tpv.node->transform().position(), {6, 2, 3}, 1e-4f));

    // The next tank to announce itself takes the cameras.
    const auto next = Tank("Next", {-4, 0, 0});
    Select(next);
    Frame();
    EXPECT_TRUE(Engine::approxEqual(tpv.node->transform().position(), {-4, 2, 0}, 1e-4f));
}

TEST_F(Camera_Manager, ATankWithAMissingMarkerLeavesTheCamerasWhereTheyWere) {
    Load();
    const auto tank = Tank("Tank", {5, 0, 0});
    Select(tank);
    Frame();
    const auto broken = Tank("Broken", {-5, 0, 0});
    broken.root->get<Camera_Points_Manager_CS>()->fpvPivotTransform = nullptr;
    Select(broken);
    broken.root->broadcast(Tank_Messages::Selected, false);
    Frame();
    EXPECT_EQ(tpv.pivot->Target(), &tank.tpv->transform());
    EXPECT_EQ(rt.log().errorCount(), 1);
    EXPECT_TRUE(rt.log().contains(
        Engine::LogLevel::Error,
        "'fpvPivotTransform' is not assigned in the 'Camera_Points_Manager_CS' of 'Broken'."));
}

} // namespace
