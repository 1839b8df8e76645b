#pragma once

// A battle scene's camera set, loaded from scene text as a level designer writes it: the game controller,
// the touch observer, the camera manager with its two buttons, and the two orbit pivots (TPV and FPV), each
// with its rotation, zoom, drag and pinch components and a camera child with a sound listener and obstacle
// avoidance. Tanks are a root with three marker points and Camera_Points_Manager_CS. The real Bullet world
// runs headless at the fixed step on a 1000 x 500 pixel screen.

#include "engine/audio/SoundListener.h"
#include "engine/core/MathUtil.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BulletWorld.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "game/cameras/Camera_Avoid_Obstacle_CS.h"
#include "game/cameras/Camera_Manager_CS.h"
#include "game/cameras/Camera_Pivot_CS.h"
#include "game/cameras/Camera_Points_Manager_CS.h"
#include "game/cameras/Camera_Rotation_CS.h"
#include "game/cameras/Camera_Zoom_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Register_Game_Components.h"
#include "game/frame/Tank_Messages.h"
#include "game/input/Camera_Rotation_Input_CS.h"
#include "game/input/Camera_Zoom_Input_CS.h"

#include <gtest/gtest.h>
#include <string>

namespace Brackenfold::Oakrun::Testing {

inline constexpr float kFrame = 1.0f / 60.0f;
inline constexpr float kCameraDistance = 8; // the TPV camera's distance from its pivot

// The rig: each camera is a child of its pivot on the pivot's local +X axis, turned -90 degrees about Y so
// that it faces back at the pivot.
inline constexpr const char* kCameraSetText = R"({"objects": [
  {"name": "Game_Controller", "components": [{"class": "Game_Controller_CS"}]},
  {"name": "Touch_Observer", "components": [{"class": "Touch_Observer_CS"}]},
  {"name": "Camera_Manager", "components": [{"class": "Camera_Manager_CS", "fields": {
      "tpvPivotScript": "tpv", "fpvPivotScript": "fpv",
      "rcCameraButtonObject": "rcButton", "cameraPointButtonObject": "pointButton"}}]},
  {"name": "RC_Button", "id": "rcButton"},
  {"name": "Camera_Point_Button", "id": "pointButton"},
  {"name": "TPV_Pivot", "id": "tpv", "components": [
      {"class": "Camera_Pivot_CS", "fields": {"Target_Camera": "tpvCamera", "rotationScript": "tpvRotation",
                                             "zoomScript": "tpvZoom"}},
      {"class": "Camera_Rotation_CS", "id": "tpvRotation", "fields": {"forFPV": false, "targetCamera": "tpvCamera"}},
      {"class": "Camera_Rotation_Input_CS"},
      {"class": "Camera_Zoom_CS", "id": "tpvZoom", "fields": {"thisCamera": "tpvCamera", "minFOV": 5, "maxFOV": 60}},
      {"class": "Camera_Zoom_Input_CS"}],
   "children": [{"name": "TPV_Camera", "id": "tpvCamera", "position": [8, 0, 0], "rotation": [0, -90, 0],
                 "components": [{"class": "Camera", "fields": {"fieldOfView": 60}}, {"class": "SoundListener"},
                                {"class": "Camera_Avoid_Obstacle_CS"}]}]},
  {"name": "FPV_Pivot", "id": "fpv", "components": [
      {"class": "Camera_Pivot_CS", "fields": {"Target_Camera": "fpvCamera", "rotationScript": "fpvRotation",
                                             "zoomScript": "fpvZoom"}},
      {"class": "Camera_Rotation_CS", "id": "fpvRotation", "fields": {"forFPV": true, "targetCamera": "fpvCamera"}},
      {"class": "Camera_Rotation_Input_CS"},
      {"class": "Camera_Zoom_CS", "id": "fpvZoom", "fields": {"thisCamera": "fpvCamera"}},
      {"class": "Camera_Zoom_Input_CS"}],
   "children": [{"name": "FPV_Camera", "id": "fpvCamera", "position": [0.2, 0, 0], "rotation": [0, -90, 0],
                 "components": [{"class": "Camera", "fields": {"fieldOfView": 60}}, {"class": "SoundListener"},
                                {"class": "Camera_Avoid_Obstacle_CS"}]}]}
]})";

struct Pivot {
    Engine::Node* node = nullptr;
    Camera_Pivot_CS* pivot = nullptr;
    Camera_Rotation_CS* rotation = nullptr;
    Camera_Zoom_CS* zoom = nullptr;
    Engine::Camera* camera = nullptr;
    Engine::SoundListener* listener = nullptr;
    Camera_Avoid_Obstacle_CS* avoid = nullptr;
};

struct Tank_Markers {
    Engine::Node* root = nullptr;
    Engine::Node* tpv = nullptr;
    Engine::Node* fpv = nullptr;
    Engine::Node* gun = nullptr;
};

class Camera_Set : public ::testing::Test {
protected:
    Camera_Set() : rt(settings(), Register_Game_Components) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        rt.setPhysicsFactory(Engine::makeBulletWorld);
        rt.setScreenSize({1000, 500});
        scene = &rt.newScene("Battle");
        Clear_Requests();
    }
    ~Camera_Set() override {
        rt.newScene("Empty");
        Game_Controller_CS::Is_Paused = false;
        Clear_Requests();
    }

    static void Clear_Requests() {
        General_Settings_CS::IsGunCameraButtonPressing = false;
        General_Settings_CS::IsRCButtonPressing = false;
        General_Settings_CS::IsCameraPointButtonPressing = false;
    }

    // Loads the camera set; nothing has had its first frame yet.
    void Load() {
        ASSERT_TRUE(Engine::SceneLoader(rt.assets()).loadTextInto(*scene, kCameraSetText, "Camera_Set.json"));
        scene->createPending();
        controller = scene->find("Game_Controller")->get<Game_Controller_CS>();
        manager = scene->find("Camera_Manager")->get<Camera_Manager_CS>();
        rcButton = scene->find("RC_Button");
        pointButton = scene->find("Camera_Point_Button");
        tpv = pivotNamed("TPV_Pivot");
        fpv = pivotNamed("FPV_Pivot");
        ASSERT_NE(tpv.avoid, nullptr);
        ASSERT_NE(fpv.avoid, nullptr);
    }

    Pivot pivotNamed(const std::string& name) {
        Pivot p;
        p.node = scene->find(name);
        p.pivot = p.node->get<Camera_Pivot_CS>();
        p.rotation = p.node->get<Camera_Rotation_CS>();
        p.zoom = p.node->get<Camera_Zoom_CS>();
        p.camera = p.node->findInChildren<Engine::Camera>(true);
        p.listener = p.node->findInChildren<Engine::SoundListener>(true);
        p.avoid = p.node->findInChildren<Camera_Avoid_Obstacle_CS>(true);
        return p;
    }

    // A tank root turned by `yaw` with its three markers: the TPV point above the hull, the FPV point at the
    // commander's hatch, the gun point at the sight.
    Tank_Markers Tank(const std::string& name, Engine::Vec3 position, float yaw = 0) {
        Tank_Markers t;
        t.root = &scene->createNode(name);
        t.root->transform().setPlacement(position, Engine::Quat::fromEuler(0, yaw, 0));
        t.tpv = &scene->createNode("TPV_Point", t.root);
        t.tpv->transform().setLocalPosition({0, 2, 0});
        t.fpv = &scene->createNode("FPV_Point", t.root);
        t.fpv->transform().setLocalPosition({0, 1.5f, 0.5f});
        t.gun = &scene->createNode("Gun_Point", t.root);
        t.gun->transform().setLocalPosition({0.3f, 1.6f, 1});
        auto* points = t.root->add<Camera_Points_Manager_CS>();
        points->tpvPivotTransform = t.tpv;
        points->fpvPivotTransform = t.fpv;
        points->gunCameraPointTransform = t.gun;
        return t;
    }
    static void Select(const Tank_Markers& t) { t.root->broadcast(Tank_Messages::Selected, true); }

    void Frame() { rt.frame(kFrame); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    std::int64_t Steps() { return rt.clock().stepCount(); }

    static Engine::RuntimeSettings settings() {
        Engine::RuntimeSettings s;
        s.assetRoot = OAKRUN_TEST_ASSET_DIR;
        return s;
    }

    Engine::Runtime rt;
    Engine::Scene* scene = nullptr;
    Game_Controller_CS* controller = nullptr;
    Camera_Manager_CS* manager = nullptr;
    Engine::Node* rcButton = nullptr;
    Engine::Node* pointButton = nullptr;
    Pivot tpv, fpv;
};

} // namespace Brackenfold::Oakrun::Testing
