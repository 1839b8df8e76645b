#pragma once

// A small battle scene built in code for the driving tests: the game controller (gravity, layers, pause,
// the drive joysticks), optionally the tank-ID manager, flat static ground, and tanks made of a hull body
// with a box collider, wheel groups and free-floating wheel bodies with sphere colliders. The real Bullet
// world runs headless at the fixed step.

#include "engine/core/MathUtil.h"
#include "engine/data/Mesh.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshHolder.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Joystick.h"
#include "game/ai/ID_Manager_CS.h"
#include "game/ai/ID_Settings_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/mobility/Drive_Control_CS.h"
#include "game/mobility/Drive_Wheel_CS.h"
#include "game/mobility/Drive_Wheel_Parent_CS.h"
#include "game/mobility/MainBody_Setting_CS.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace Brackenfold::Oakrun::Testing {

inline constexpr float kStep = 1.0f / 60.0f;

struct Tank {
    Engine::Node* root = nullptr;
    Engine::Node* hull = nullptr;
    Engine::Body* body = nullptr;
    Drive_Control_CS* drive = nullptr;
    ID_Settings_CS* id = nullptr; // only with an ID
};

struct Tank_Options {
    Engine::Vec3 position{0, 0.8f, 0};
    float yawDegrees = 0;
    bool gravity = false;
    int tankId = 0; // 0: no ID_Settings_CS on the root
};

class Tank_World : public ::testing::Test {
protected:
    Tank_World() {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        rt.setPhysicsFactory(Engine::makeBulletWorld);
        scene = &rt.newScene("Battle");
        Engine::Node& gc = scene->createNode("Game_Controller");
        controller = gc.add<Game_Controller_CS>();
        verticalStick = scene->createNode("Vertical_Joystick").add<Engine::Joystick>();
        horizontalStick = scene->createNode("Horizontal_Joystick").add<Engine::Joystick>();
        controller->Vertical_Joystick = verticalStick;
        controller->Horizontal_Joystick = horizontalStick;
        General_Settings_CS::IsSwitchButtonPressing = false;
    }
    ~Tank_World() override {
        Game_Controller_CS::Is_Paused = false;
        Drive_Control_CS::AI_Input_Class = nullptr;
        General_Settings_CS::IsSwitchButtonPressing = false;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.frame(kStep);
    }

    void addIdManager() { scene->createNode("ID_Manager").add<ID_Manager_CS>(); }

    // Static ground whose top face is at height 0.
    void addGround() {
        Engine::Node& n = scene->createNode("Ground");
        n.transform().setPosition({0, -0.5f, 0});
        n.add<Engine::BoxShape>()->setSize({60, 1, 60});
    }

    // Tank root > hull (body of 2000 kg, a 3 x 1 x 6 box, on the body layer, no angular drag) with its
    // drive controller.
    Tank addTank(const std::string& name, const Tank_Options& o = {}) {
        Tank t;
        t.root = &scene->createNode(name);
        if (o.tankId > 0) {
            t.id = t.root->add<ID_Settings_CS>();
            t.id->Tank_ID = o.tankId;
        }
        t.hull = &scene->createNode("MainBody", t.root);
        t.hull->transform().setPosition(o.position);
        t.hull->transform().setRotation(Engine::Quat::fromEuler(0, o.yawDegrees, 0));
        t.hull->setLayer(Layer_Settings_CS::Body_Layer);
        t.hull->add<Engine::BoxShape>()->setSize({3, 1, 6});
        t.body = t.hull->add<Engine::Body>();
        t.body->setMass(2000);
        t.body->setAngularDrag(0);
        t.body->setUseGravity(o.gravity);
        t.drive = t.hull->add<Drive_Control_CS>();
        return t;
    }

    Drive_Wheel_Parent_CS* addGroup(Tank& t, const std::string& name = "Drive_Wheels") {
        Engine::Node& n = scene->createNode(name, t.hull);
        return n.add<Drive_Wheel_Parent_CS>();
    }

    // A drive wheel of radius 0.3 and 30 kg, beside the hull and clear of it, its axle (local Y) pointing
    // away from the hull. With `rimHalfWidth` > 0 the wheel gets a mesh whose half size along local X is it.
    Drive_Wheel_CS* addWheel(Drive_Wheel_Parent_CS& group, const std::string& name, bool isLeft, float z,
                             float rimHalfWidth = 0) {
        Engine::Node& n = scene->createNode(name, &group.node());
        const Engine::Transform& hull = group.node().transform().parent()->node().transform();
        const Engine::Vec3 outward = isLeft ? -hull.right() : hull.right();
        n.transform().setPosition(hull.position() + outward * 2.5f + hull.forward() * z);
        n.transform().setRotation(Engine::Quat::fromToRotation(Engine::Vec3::up(), outward));
        n.setLayer(Layer_Settings_CS::Wheels_Layer);
        n.add<Engine::SphereShape>()->setRadius(0.3f);
        if (rimHalfWidth > 0) {
            auto mesh = std::make_shared<Engine::Mesh>();
            mesh->vertices = {{-rimHalfWidth, -0.05f, -rimHalfWidth}, {rimHalfWidth, 0.05f, rimHalfWidth}};
            mesh->recalculateBounds();
            n.add<Engine::MeshHolder>()->mesh = mesh;
        }
        Engine::Body* body = n.add<Engine::Body>();
        body->setMass(30);
        body->setAngularDrag(0);
        body->setUseGravity(false);
        Drive_Wheel_CS* wheel = n.add<Drive_Wheel_CS>();
        wheel->This_Rigidbody = body;
        wheel->Is_Left = isLeft;
        wheel->Parent_Script = &group;
        return wheel;
    }

    // Angular velocity of a wheel about its own axle.
    static float axleSpin(const Drive_Wheel_CS& wheel) {
        const Engine::Body& b = *wheel.This_Rigidbody;
        return Engine::dot(b.angularVelocity(), b.rotation() * Engine::Vec3::up());
    }

    Engine::Runtime rt{{}};
    Engine::Scene* scene = nullptr;
    Game_Controller_CS* controller = nullptr;
    Engine::Joystick* verticalStick = nullptr;
    Engine::Joystick* horizontalStick = nullptr;
};

} // namespace Brackenfold::Oakrun::Testing
