// The orbit rig: where a reset puts the cameras, the third- and first-person turning, the zoom and the
// obstacle avoidance.

#include "Camera_Set.h"
#include "engine/physics/Collider.h"
#include "game/frame/Layer_Settings_CS.h"

#include <cmath>
#include <vector>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using Engine::Vec3;
using Oakrun::Testing::Camera_Set;
using Oakrun::Testing::kCameraDistance;

Vec3 horizontal(Vec3 v) {
    return Engine::normalized(Vec3{v.x, 0, v.z});
}

class Camera_Rig : public Camera_Set {
protected:
    // Loads the set and selects a tank standing at the origin turned by `yaw`; TPV is live.
    Oakrun::Testing::Tank_Markers Start(float yaw = 0) {
        Load();
        auto tank = Tank("Tank", {0, 0, 0}, yaw);
        Select(tank);
        Frame();
        return tank;
    }
    float PivotYaw() { return tpv.node->transform().eulerAngles().y; }
};

// With our conventions (left-handed, Y up, Z forward, Euler z then x then y) a reset puts the TPV camera
// behind the tank and above it at 10 degrees, looking forward and a little down at the pivot.
TEST_F(Camera_Rig, ResetPutsTheThirdPersonCameraBehindTheTankLookingForward) {
    for (float yaw : {0.0f, 30.0f, 200.0f, -120.0f}) {
        SCOPED_TRACE(yaw);
        scene = &rt.newScene("Battle");
        const auto tank = Start(yaw);
        const Vec3 pivot = tpv.node->transform().position();
        const Vec3 camera = tpv.camera->transform().position();
        const Vec3 tankForward = tank.root->transform().forward();
        const Vec3 offset = camera - pivot;
        const float elevation = 10 * Engine::kDeg2Rad;

        EXPECT_TRUE(Engine::approxEqual(pivot, tank.tpv->transform().position(), 1e-4f));
        EXPECT_NEAR(Engine::dot(offset, tankForward), -kCameraDistance * std::cos(elevation), 1e-3f);
        EXPECT_NEAR(offset.y, kCameraDistance * std::sin(elevation), 1e-3f);
        EXPECT_NEAR(Engine::dot(offset, tank.root->transform().right()), 0, 1e-3f);

        const Vec3 view = tpv.camera->transform().forward();
        EXPECT_NEAR(Engine::dot(horizontal(view), tankForward), 1, 1e-4f);
        EXPECT_NEAR(view.y, -std::sin(elevation), 1e-4f);
        EXPECT_NEAR(Engine::dot(view, Engine::normalized(pivot - camera)), 1, 1e-4f) << "faces the pivot";
    }
}

TEST_F(Camera_Rig, ResetPutsTheFirstPersonCameraAlongTheTanksMarker) {
    const auto tank = Start(70);
    General_Settings_CS::IsCameraPointButtonPressing = true;
    Frame();
    ASSERT_TRUE(fpv.camera->enabled());
    const Vec3 view = fpv.camera->transform().forward();
    EXPECT_NEAR(Engine::dot(view, tank.fpv->transform().forward()), 1, 1e-4f);
    EXPECT_NEAR(fpv.camera->fieldOfView, 60, 1e-4f);

    // The first-person view turns with the tank.
    tank.root->transform().setRotation(Engine::Quat::fromEuler(0, 160, 0));
    Frames(2);
    EXPECT_NEAR(Engine::dot(fpv.camera->transform().forward(), tank.root->transform().forward()), 1, 1e-3f);
}

TEST_F(Camera_Rig, ThirdPersonElevationStopsStraightAboveAndSlightlyBelow) {
    Start();
    const Vec3 pivot = tpv.node->transform().position();

    tpv.rotation->Vertical_Input = -1; // a drag far beyond the limit (written once; the idle input clears it)
    Frame();
    EXPECT_FLOAT_EQ(tpv.rotation->Target_Angles().z, 90);
    Frames(60);
    EXPECT_NEAR(tpv.rotation->Current_Angles().z, 90, 1e-3f);
    EXPECT_TRUE(
        Engine::approxEqual(tpv.camera->transform().position(), pivot + Vec3{0, kCameraDistance, 0}, 1e-3f));
    EXPECT_NEAR(tpv.camera->transform().forward().y, -1, 1e-4f) << "looks straight down";

    tpv.rotation->Vertical_Input = 1;
    Frame();
    EXPECT_FLOAT_EQ(tpv.rotation->Target_Angles().z, -10);
    Frames(60);
    EXPECT_NEAR(tpv.camera->transform().position().y - pivot.y,
                -kCameraDistance * std::sin(10 * Engine::kDeg2Rad), 1e-3f);
}

// The pivot's yaw after every frame of a drag, and each frame's turn the short way round.
TEST_F(Camera_Rig, HorizontalTurnsPast360TakeTheShorterWay) {
    struct Case {
        const char* name;
        float demandPerFrame; // horizontal demand, in frames one after another
        int frames;
        float finalYaw;         // world yaw once the view has settled
        float minTurn, maxTurn; // every frame's turn lies within these
    };
    // The tank at 260 puts the TPV pivot at 350. Four drags of 5 degrees carry the target to 370; one drag of
    // 340 degrees carries it to 690, which is 20 degrees the other way.
    const Case cases[] = {
        {"past 360 in small drags", 5.0f / 2500, 4, 10, 0, 20},
        {"one drag of 340 degrees", 340.0f / 2500, 1, 330, -20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = &rt.newScene("Battle");
        Start(260);
        ASSERT_NEAR(PivotYaw(), 350, 1e-3f);
        float previous = PivotYaw();
        for (int i = 0; i < 60; ++i) {
            if (i < c.frames) tpv.rotation->Horizontal_Input = c.demandPerFrame;
            const std::int64_t steps = Steps();
            Frame();
            ASSERT_EQ(Steps(), steps + 1);
            const float turn = Engine::deltaAngle(previous, PivotYaw());
            EXPECT_GE(turn, c.minTurn - 1e-3f) << "frame " << i;
            EXPECT_LE(turn, c.maxTurn + 1e-3f) << "frame " << i;
            previous = PivotYaw();
        }
        EXPECT_NEAR(Engine::deltaAngle(c.finalYaw, PivotYaw()), 0, 1e-2f);
    }
}

TEST_F(Camera_Rig, FirstPersonTurnsAboutEightTimesSlowerAtFiveDegreesThanAtSixty) {
    Start();
    General_Settings_CS::IsCameraPointButtonPressing = true;
    Frame();
    ASSERT_TRUE(fpv.camera->enabled());

    // The per-step change of the target angle for one frame's horizontal demand at a field of view.
    auto turnPerStep = [&](float fov) {
        fpv.camera->fieldOfView = fov; // the zoom leaves it alone while its own target is reached
        const float before = fpv.rotation->Target_Angles().y;
        const std::int64_t steps = Steps();
        fpv.rotation->Horizontal_Input = 0.001f;
        Frame();
        return (fpv.rotation->Target_Angles().y - before) / static_cast<float>(Steps() - steps);
    };
    const float wide = turnPerStep(60);
    const float narrow = turnPerStep(5);
    EXPECT_NEAR(wide, 2.0f, 1e-4f);     // speed 2000
    EXPECT_NEAR(narrow, 0.245f, 1e-4f); // speed 50 + 1950 × 5 / 50
    EXPECT_NEAR(wide / narrow, 8.16f, 0.01f);

    // While a vertical drag is given the head stops at +-60.
    fpv.camera->fieldOfView = 60;
    fpv.rotation->Vertical_Input = 1;
    Frame();
    EXPECT_FLOAT_EQ(fpv.rotation->Target_Angles().z, -60);
    fpv.rotation->Vertical_Input = -1;
    Frame();
    EXPECT_FLOAT_EQ(fpv.rotation->Target_Angles().z, 60);
}

TEST_F(Camera_Rig, PinchZoomIsMultiplicativeAndStaysWithinFiveAndSixtyDegrees) {
    Start();
    Engine::InputSource& input = rt.input();
    input.fingerDown(1, {350, 250});
    input.fingerDown(2, {650, 250});
    Frame(); // the pinch starts: no demand yet
    EXPECT_FLOAT_EQ(tpv.zoom->Target_FOV(), 60);

    input.fingerMove(2, {680, 250}); // 300 -> 330 pixels apart
    Frame();
    EXPECT_NEAR(tpv.zoom->Zoom_Input, -0.06f, 1e-6f);
    EXPECT_NEAR(tpv.zoom->Target_FOV(), 60 * 0.94f, 1e-4f);
    EXPECT_LT(tpv.camera->fieldOfView, 60);
    EXPECT_GT(tpv.camera->fieldOfView, 60 * 0.94f) << "the camera follows smoothly";
    input.fingerMove(2, {710, 250}); // the same spread again narrows by the same ratio, not the same angle
    Frame();
    EXPECT_NEAR(tpv.zoom->Target_FOV(), 60 * 0.94f * 0.94f, 1e-4f);

    // Spreading much farther: the target stops at 5 and the camera never goes below it.
    float x = 710;
    for (int i = 0; i < 40; ++i) {
        if (i < 12) input.fingerMove(2, {x += 150, 250});
        Frame();
        EXPECT_GE(tpv.camera->fieldOfView, 5 - 1e-4f);
        EXPECT_GE(tpv.zoom->Target_FOV(), 5);
    }
    EXPECT_FLOAT_EQ(tpv.zoom->Target_FOV(), 5);
    EXPECT_NEAR(tpv.camera->fieldOfView, 5, 1e-2f);

    // Closing them: back up to 60, never beyond.
    for (int i = 0; i < 60; ++i) {
        if (i < 30) input.fingerMove(2, {x = std::fmax(360, x - 80), 250});
        Frame();
        EXPECT_LE(tpv.camera->fieldOfView, 60 + 1e-4f);
        EXPECT_LE(tpv.zoom->Target_FOV(), 60);
    }
    EXPECT_FLOAT_EQ(tpv.zoom->Target_FOV(), 60);
}

// The TPV camera sits 8 units from the pivot along (0, sin 10°, -cos 10°); a wall across that line is a
// thin box at z = -5 (near face at -4.9) or z = -1.5.
TEST_F(Camera_Rig, AWallOnTheWallOrLevelLayersPullsTheCameraInButNeverUnderTwo) {
    struct Case {
        const char* name;
        int layer;
        float wallZ;
        float expectedDistance;
    };
    const float cos10 = std::cos(10 * Engine::kDeg2Rad);
    const Case cases[] = {
        {"wall", 20, -5, (4.9f - 0.5f) / cos10},
        {"level object close by", 21, -1.5f, 2},
        {"tree", 22, -5, kCameraDistance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scene = &rt.newScene("Battle");
        Start();
        Engine::Node& wall = scene->createNode("Wall");
        wall.setLayer(c.layer);
        wall.transform().setPosition({0, 2, c.wallZ});
        wall.add<Engine::BoxShape>()->setSize({20, 30, 0.2f});

        float previous = tpv.avoid->Current_Distance();
        for (int i = 0; i < 40; ++i) {
            Frame();
            EXPECT_LE(std::fabs(tpv.avoid->Current_Distance() - previous), 0.5f + 1e-4f) << "30 units/s";
            previous = tpv.avoid->Current_Distance();
        }
        EXPECT_NEAR(tpv.avoid->Current_Distance(), c.expectedDistance, 0.02f);
        EXPECT_NEAR(tpv.camera->transform().localPosition().x, c.expectedDistance, 0.02f);
        EXPECT_FLOAT_EQ(tpv.camera->transform().localPosition().y, 0);
        EXPECT_FLOAT_EQ(tpv.camera->transform().localPosition().z, 0);
    }
}

// The FPV camera sits 0.2 behind its pivot; a wall just behind it is hit at 0.1. Pulling in to "at least
// 2" would push the camera out through the wall.
TEST_F(Camera_Rig, ACameraNearerThanTwoIsNeverPushedOutByAWall) {
    Start();
    General_Settings_CS::IsCameraPointButtonPressing = true;
    Frame();
    ASSERT_TRUE(fpv.camera->enabled());
    Engine::Node& wall = scene->createNode("Wall");
    wall.setLayer(Layer_Settings_CS::Wall_Layer);
    wall.transform().setPosition({0, 1.5f, -0.2f}); // near face 0.6 behind the FPV pivot at z = 0.5
    wall.add<Engine::BoxShape>()->setSize({20, 30, 0.2f});
    Frames(10);
    EXPECT_TRUE(fpv.avoid->Is_Avoiding());
    EXPECT_NEAR(fpv.avoid->Current_Distance(), 0.2f, 1e-5f);
}

TEST_F(Camera_Rig, WhenTheWallGoesTheCameraMovesBackOutAtThirtyUnitsASecond) {
    Start();
    Engine::Node& wall = scene->createNode("Wall");
    wall.setLayer(Layer_Settings_CS::Wall_Layer);
    wall.transform().setPosition({0, 2, -1.5f});
    wall.add<Engine::BoxShape>()->setSize({20, 30, 0.2f});
    Frames(30);
    ASSERT_NEAR(tpv.avoid->Current_Distance(), 2, 1e-4f);

    scene->destroy(wall);
    Frame(); // the wall leaves at the end of this frame
    std::vector<float> distances;
    for (int i = 0; i < 14; ++i) {
        Frame();
        distances.push_back(tpv.avoid->Current_Distance());
    }
    // 2 + 0.5 per step up to 8, then it stays.
    for (std::size_t i = 0; i < distances.size(); ++i)
        EXPECT_NEAR(distances[i], std::fmin(kCameraDistance, distances[0] + 0.5f * static_cast<float>(i)),
                    1e-4f)
            << "step " << i;
    EXPECT_LT(distances[0], 3);
    EXPECT_FLOAT_EQ(distances.back(), kCameraDistance);
}

TEST_F(Camera_Rig, TheObstacleCheckRestsWhileItsCameraIsOff) {
    Start();
    General_Settings_CS::IsCameraPointButtonPressing = true; // to first person: the TPV camera goes off
    Frame();
    ASSERT_FALSE(tpv.camera->enabled());
    Engine::Node& wall = scene->createNode("Wall");
    wall.setLayer(Layer_Settings_CS::Wall_Layer);
    wall.transform().setPosition({0, 2, -1.5f});
    wall.add<Engine::BoxShape>()->setSize({20, 30, 0.2f});
    Frames(10);
    EXPECT_FLOAT_EQ(tpv.avoid->Current_Distance(), kCameraDistance);
}

} // namespace
