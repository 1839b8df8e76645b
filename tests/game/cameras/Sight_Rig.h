/*
 * Builds a headless battle scene for gun-sight tests and steps it in frames of fixed length. A
 * test calls Load first, because it fills the scene and rig pointers that the other helpers go
 * through. It then makes tanks with Add_Tank, hands one to the player with Select, and advances
 * time with Frames, Run_To or Tap. Button flags are static and outlive the runtime, so they are
 * released both before and after each test.
 */
#pragma once

// The battle rig with turret tanks made by hand, on the 1280 x 720 headless screen (the rig's design size,
// so its controls sit at their design pixels): flat ground and tanks whose hull (a kinematic box body)
// carries the aiming hub with the player's aiming strategy and the camera points, and whose turret is laid
// out as a tank's is at run time: Turret_Base (traverse, 60 degrees a second) > Cannon_Base (elevation,
// trigger, the player's fire strategy, the reload ring, the gun-camera point) > Barrel_Base > Muzzle (shell
// generator with the shipped shells). The real Bullet world runs at the fixed step.

#include "engine/audio/AudioDevice.h"
#include "engine/core/MathUtil.h"
#include "engine/data/Template.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiElements.h"
#include "game/cameras/Camera_Manager_CS.h"
#include "game/cameras/Camera_Points_Manager_CS.h"
#include "game/cameras/Gun_Camera_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/frame/Register_Game_Components.h"
#include "game/frame/Tank_Messages.h"
#include "game/input/Aiming_Control_Input_01_Touch_CS.h"
#include "game/input/Cannon_Fire_Input_01_Touch_CS.h"
#include "game/weapons/Aiming_Control_CS.h"
#include "game/weapons/Bullet_Control_CS.h"
#include "game/weapons/Bullet_Generator_CS.h"
#include "game/weapons/Cannon_Fire_CS.h"
#include "game/weapons/Cannon_Vertical_CS.h"
#include "game/weapons/Turret_Horizontal_CS.h"
#include "game/weapons/UI_Reloading_Circle_CS.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Brackenfold::Oakrun::Testing {

// At this step the 60 degrees a second traverse turns at most one degree a frame, and a 2 s reload
// takes 120 frames.
inline constexpr float kRigFrame = 1.0f / 60.0f;

// The rig's controls at their centres, pixels from the bottom left.
inline constexpr Engine::Vec2 kSightButton{1200, 440};
// Window input counts y from the top, so a mouse test must flip it: this button is then at 720 -
// 110 = 610.
inline constexpr Engine::Vec2 kFireButton{910, 110};
inline constexpr Engine::Vec2 kTurretLeftButton{800, 340};

// Plain pointers into the scene, which owns the nodes and components; do not use them after
// another Load. The ring component can remove itself when its set-up fails, so ask cannonBase for
// it in such a test.
struct Rig_Tank {
    Engine::Node* hull = nullptr;
    Engine::Node* turretBase = nullptr;
    Engine::Node* cannonBase = nullptr;
    Engine::Node* gunPoint = nullptr;
    Aiming_Control_CS* aiming = nullptr;
    Turret_Horizontal_CS* traverse = nullptr;
    Cannon_Fire_CS* trigger = nullptr;
    UI_Reloading_Circle_CS* ring = nullptr;
    // Degrees of traverse: negative after turning left, positive after turning right.
    float Yaw() const { return traverse->Angle(); }
};

class Sight_Rig : public ::testing::Test {
protected:
    // The log is captured because tests assert on its lines and counts. The physics factory is set
    // here, ahead of the first scene that Load creates.
    Sight_Rig() : rt(settings(), &Register_Game_Components) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        rt.setPhysicsFactory(Engine::makeBulletWorld);
        rt.setScreenSize({1280, 720});
        rt.audio().chooseOutput(Engine::AudioOutput::Silent);
        Release_Flags();
    }
    // This body runs while rt is still alive, so the tested scene is replaced first and the static
    // flags are reset after it.
    ~Sight_Rig() override {
        rt.newScene("Empty");
        Game_Controller_CS::Is_Paused = false;
        Release_Flags();
        std::filesystem::remove_all(storeFolder());
    }

    // The path is the same on each call, so the destructor removes the very folder that settings()
    // gave the runtime.
    static std::filesystem::path storeFolder() {
        return std::filesystem::temp_directory_path() / "oakrun_sight_rig_store";
    }
    // Static because it runs in the constructor's initialiser list, before rt exists.
    static Engine::RuntimeSettings settings() {
        Engine::RuntimeSettings s;
        s.assetRoot = OAKRUN_TEST_ASSET_DIR;
        s.storeFolder = storeFolder();
        return s;
    }
    // A flag left true would count as a held button in the next test.
    static void Release_Flags() {
        General_Settings_CS::Release_Aiming_Buttons();
        General_Settings_CS::IsFireButtonPressing = false;
        General_Settings_CS::IsGunCameraButtonPressing = false;
        General_Settings_CS::IsRCButtonPressing = false;
        General_Settings_CS::IsCameraPointButtonPressing = false;
    }

    // A scene with ground and, unless told otherwise, the battle rig; fingers from `script` (an input
    // script's lines) when one is given, else from the test's own calls on rt.input().
    void Load(const std::string& script = {}, bool withRig = true) {
        // A failed ASSERT returns from Load only; the calling test carries on unless it checks for
        // that itself.
        if (!script.empty()) {
            auto events = Engine::ScriptedInput::parse(script, "sight fingers", rt.log());
            ASSERT_TRUE(events);
            rt.setInput(std::make_unique<Engine::ScriptedInput>(rt.clock(), std::move(*events)));
        }
        scene = &rt.newScene("Sight_Rig");
        Engine::Node& ground = scene->createNode("Ground");
        // The box is 1 high and centred at -0.5, so the ground's top is y = 0, and a hull 1 high
        // placed at y = 0.5 stands on it.
        ground.transform().setPosition({0, -0.5f, 0});
        ground.setLayer(Layer_Settings_CS::Wall_Layer);
        ground.add<Engine::BoxShape>()->setSize({400, 1, 400});
        // This path leaves the rig pointers unset, so gun, ringImage and Reticle_Shown are not for
        // tests that load without the rig.
        if (!withRig) {
            scene->createNode("Game_Controller").add<Game_Controller_CS>();
            return;
        }
        const Engine::TemplateRef rig = rt.assets().find<Engine::Template>("battle/Battle_Rig");
        ASSERT_TRUE(rig && rig->root());
        scene->copy(*rig->root());
        // Read after the copy, since the copied rig supplies both instances.
        manager = Camera_Manager_CS::Instance.get();
        gun = Gun_Camera_CS::Instance.get();
        ASSERT_TRUE(manager && gun && gun->Gun_Camera);
        aimingButtons = scene->find("Aiming_Buttons");
        sightImage = scene->find("Sight_Image")->get<Engine::UiImage>();
        reticle = scene->find("Reticle");
        // Keep this spelling: the reload ring looks its image up under the same name.
        ringImage = scene->find("Relocad_Circle")->get<Engine::UiImage>();
        tpvCamera = scene->find("TPV_Camera")->get<Engine::Camera>();
    }

    Rig_Tank Add_Tank(const std::string& name, const Engine::Vec3& at) {
        Rig_Tank t;
        t.hull = &scene->createNode(name);
        t.hull->transform().setPosition(at);
        t.hull->setLayer(Layer_Settings_CS::Body_Layer);
        t.hull->add<Engine::BoxShape>()->setSize({3, 1, 6});
        auto* body = t.hull->add<Engine::Body>();
        body->setMass(2000);
        // Kinematic, so gravity and recoil do not move the hull and the turret's motion is all
        // that turns the gun.
        body->setKinematic(true);
        t.aiming = t.hull->add<Aiming_Control_CS>();
        t.hull->add<Aiming_Control_Input_01_Touch_CS>();
        Engine::Node& tpv = scene->createNode("TPV_Point", t.hull);
        tpv.transform().setLocalPosition({0, 2.5f, 0});
        Engine::Node& fpv = scene->createNode("FPV_Point", t.hull);
        fpv.transform().setLocalPosition({0, 1.8f, 0.5f});
        Engine::Node& container = scene->createNode("Turret", t.hull);
        container.transform().setLocalPosition({0, 0.5f, 0});
        t.turretBase = &scene->createNode("Turret_Base", &container);
        t.cannonBase = &scene->createNode("Cannon_Base", t.turretBase);
        t.cannonBase->transform().setLocalPosition({0, 0.5f, 0.5f});
        // A child of Cannon_Base, so it follows both traverse and elevation. For a tank at (0,
        // 0.5, 0) with the gun at rest it lies at (0.4, 1.7, 0.5).
        t.gunPoint = &scene->createNode("Gun_Camera_Point", t.cannonBase);
        t.gunPoint->transform().setLocalPosition({0.4f, 0.2f, 0});
        Engine::Node& barrel = scene->createNode("Barrel_Base", t.cannonBase);
        Engine::Node& muzzle = scene->createNode("Muzzle", &barrel);
        muzzle.transform().setLocalPosition({0, 0, 3});
        t.traverse = t.turretBase->add<Turret_Horizontal_CS>();
        t.cannonBase->add<Cannon_Vertical_CS>();
        t.trigger = t.cannonBase->add<Cannon_Fire_CS>();
        t.cannonBase->add<Cannon_Fire_Input_01_Touch_CS>();
        // The ring needs the trigger on this same node, but looks for it only at set-up, after
        // Add_Tank has returned; a test can still remove the trigger before the first frame.
        t.ring = t.cannonBase->add<UI_Reloading_Circle_CS>();
        auto* generator = muzzle.add<Bullet_Generator_CS>();
        generator->AP_Bullet_Prefab = rt.assets().find<Engine::Template>("weapons/AP_Shell");
        generator->HE_Bullet_Prefab = rt.assets().find<Engine::Template>("weapons/HE_Shell");
        auto* points = t.hull->add<Camera_Points_Manager_CS>();
        points->tpvPivotTransform = &tpv;
        points->fpvPivotTransform = &fpv;
        points->gunCameraPointTransform = t.gunPoint;
        return t;
    }
    // Selecting one tank does not deselect another: to switch, send false to the old tank first,
    // then true to the new one.
    static void Select(const Rig_Tank& t, bool selected = true) {
        t.hull->broadcast(Tank_Messages::Selected, selected);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.frame(kRigFrame);
    }
    void Run_To(double seconds) {
        // The target is a time on the runtime's clock, not a duration, and a time already reached
        // runs no frame. The small tolerance stops rounding from adding a frame: 0.9 s is 54
        // frames, even if their sum falls just short.
        while (rt.clock().unscaledTime() < seconds - 1e-6)
            rt.frame(kRigFrame);
    }
    // A finger's tap on a control: down in one frame, up in the next.
    void Tap(int finger, const Engine::Vec2& at) {
        // A tap moves the clock on by two frames, 1/30 s, which a test that measures time has to
        // count.
        rt.input().fingerDown(finger, at);
        Frames(1);
        rt.input().fingerUp(finger, at);
        Frames(1);
    }
    // Counts the shells present in the scene now, not the shots fired; a shell that has been
    // destroyed drops out.
    std::size_t Shells() const { return scene->findAll<Bullet_Control_CS>().size(); }
    bool Reticle_Shown() const { return reticle->get<Engine::UiImage>()->enabled(); }

    Engine::Runtime rt;
    Engine::Scene* scene = nullptr;
    Camera_Manager_CS* manager = nullptr;
    Gun_Camera_CS* gun = nullptr;
    Engine::Node* aimingButtons = nullptr;
    Engine::UiImage* sightImage = nullptr;
    Engine::Node* reticle = nullptr;
    Engine::UiImage* ringImage = nullptr;
    Engine::Camera* tpvCamera = nullptr;
};

} // namespace Brackenfold::Oakrun::Testing
