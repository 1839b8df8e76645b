#pragma once

// A small battle scene built in code for the weapon tests: the game controller (gravity -20, the layer
// table, pause), optional flat static ground, and tanks laid out as a turret is at run time: the hull (a
// 2000 kg box body on the hull layer with the aiming hub) > the turret container > Turret_Base (traverse
// drive) > Cannon_Base (elevation drive, trigger and a scripted fire strategy) > Barrel_Base (recoil
// brake) > Muzzle (shell generator, 3 m ahead of the cannon's pivot) loaded with the shipped shell
// templates. Targets are plates or spheres carrying a damage probe. The real Bullet world runs headless
// at the fixed step, one step a frame.

#include "engine/core/MathUtil.h"
#include "engine/data/Template.h"
#include "engine/physics/Body.h"
#include "engine/physics/BulletWorld.h"
#include "engine/physics/Collider.h"
#include "engine/runtime/Runtime.h"
#include "game/cameras/Gun_Camera_CS.h"
#include "game/damage/Damage_Control_00_Base_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/frame/Register_Game_Components.h"
#include "game/frame/Tank_Messages.h"
#include "game/weapons/Aiming_Control_CS.h"
#include "game/weapons/Aiming_Control_Input_00_Base_CS.h"
#include "game/weapons/Bullet_Control_CS.h"
#include "game/weapons/Bullet_Generator_CS.h"
#include "game/weapons/Cannon_Fire_CS.h"
#include "game/weapons/Cannon_Fire_Input_00_Base_CS.h"
#include "game/weapons/Cannon_Vertical_CS.h"
#include "game/weapons/Recoil_Brake_CS.h"
#include "game/weapons/Turret_Horizontal_CS.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace Brackenfold::Oakrun::Testing {

inline constexpr float kStep = 1.0f / 60.0f;

// A damage component that writes down every hit and answers as told.
class Damage_Probe_CS : public Damage_Control_00_Base_CS {
    OAKRUN_COMPONENT(Damage_Probe_CS, Damage_Control_00_Base_CS)
public:
    struct Hit {
        float damage;
        int bulletType;
    };
    std::vector<Hit> hits;
    bool destroys = false;

    bool Get_Damage(float damage, int bulletType) override {
        hits.push_back({damage, bulletType});
        return destroys;
    }
};

// A fire strategy that counts how often it is asked and pulls the trigger while `pull` is set.
class Fire_Probe_CS : public Cannon_Fire_Input_00_Base_CS {
    OAKRUN_COMPONENT(Fire_Probe_CS, Cannon_Fire_Input_00_Base_CS)
public:
    int polls = 0;
    bool pull = false;
    bool prepared = false;

    void Prepare(Cannon_Fire_CS* script) override {
        Cannon_Fire_Input_00_Base_CS::Prepare(script);
        prepared = true;
    }
    void Get_Input() override {
        ++polls;
        if (pull && cannonFireScript) cannonFireScript->Fire();
    }
};

// An aiming strategy that counts how often it is asked and writes fixed demands.
class Aim_Probe_CS : public Aiming_Control_Input_00_Base_CS {
    OAKRUN_COMPONENT(Aim_Probe_CS, Aiming_Control_Input_00_Base_CS)
public:
    int polls = 0;
    float turret = 0, cannon = 0;

    void Get_Input() override {
        ++polls;
        if (aimingScript) {
            aimingScript->Turret_Turn_Rate = turret;
            aimingScript->Cannon_Turn_Rate = cannon;
        }
    }
};

struct Turret {
    Engine::Node* turretBase = nullptr;
    Engine::Node* cannonBase = nullptr;
    Engine::Node* barrel = nullptr;
    Engine::Node* muzzle = nullptr;
    Turret_Horizontal_CS* traverse = nullptr;
    Cannon_Vertical_CS* elevation = nullptr;
    Cannon_Fire_CS* trigger = nullptr;
    Fire_Probe_CS* fireInput = nullptr;
    Recoil_Brake_CS* brake = nullptr;
    Bullet_Generator_CS* generator = nullptr;
};

struct Tank {
    Engine::Node* hull = nullptr;
    Engine::Body* body = nullptr;
    Aiming_Control_CS* aiming = nullptr;
    Aim_Probe_CS* aimInput = nullptr;
    Turret turret;
};

struct Tank_Options {
    Engine::Vec3 position{0, 0.5f, 0}; // the hull's centre: on the ground's top face
    float pitchDegrees = 0;            // positive: nose down
    bool kinematic = true;             // the hull holds its placement (turret and aiming tests)
    bool gravity = true;
    bool ai = false;
};

class Weapons_World : public ::testing::Test {
protected:
    Weapons_World() : rt({OAKRUN_TEST_ASSET_DIR}, &Register_Game_Components) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        rt.setPhysicsFactory(Engine::makeBulletWorld);
        scene = &rt.newScene("Weapons");
        controller = scene->createNode("Game_Controller").add<Game_Controller_CS>();
        apShell = rt.assets().find<Engine::Template>("weapons/AP_Shell");
        heShell = rt.assets().find<Engine::Template>("weapons/HE_Shell");
    }
    ~Weapons_World() override {
        Game_Controller_CS::Is_Paused = false;
        Gun_Camera_CS::Instance = nullptr;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt.frame(kStep);
    }

    // Static ground whose top face is at height 0, on the wall layer.
    Engine::Node& addGround(float size = 800) {
        Engine::Node& n = scene->createNode("Ground");
        n.transform().setPosition({0, -0.5f, 0});
        n.setLayer(Layer_Settings_CS::Wall_Layer);
        n.add<Engine::BoxShape>()->setSize({size, 1, size});
        return n;
    }

    // A turret chain under `parent` (the hull, or another turret's base).
    Turret addTurret(Engine::Node& parent, const std::string& name = "Turret") {
        Turret t;
        Engine::Node& container = scene->createNode(name, &parent);
        container.transform().setLocalPosition({0, 0.5f, 0});
        t.turretBase = &scene->createNode("Turret_Base", &container);
        t.cannonBase = &scene->createNode("Cannon_Base", t.turretBase);
        t.cannonBase->transform().setLocalPosition({0, 0.5f, 0.5f});
        t.barrel = &scene->createNode("Barrel_Base", t.cannonBase);
        t.muzzle = &scene->createNode("Muzzle", t.barrel);
        t.muzzle->transform().setLocalPosition({0, 0, 3});
        t.traverse = t.turretBase->add<Turret_Horizontal_CS>();
        t.elevation = t.cannonBase->add<Cannon_Vertical_CS>();
        t.trigger = t.cannonBase->add<Cannon_Fire_CS>();
        t.fireInput = t.cannonBase->add<Fire_Probe_CS>();
        t.brake = t.barrel->add<Recoil_Brake_CS>();
        t.generator = t.muzzle->add<Bullet_Generator_CS>();
        t.generator->AP_Bullet_Prefab = apShell;
        t.generator->HE_Bullet_Prefab = heShell;
        return t;
    }

    Tank addTank(const std::string& name, const Tank_Options& o = {}) {
        Tank t;
        t.hull = &scene->createNode(name);
        t.hull->transform().setPosition(o.position);
        t.hull->transform().setRotation(Engine::Quat::fromEuler(o.pitchDegrees, 0, 0));
        t.hull->setLayer(Layer_Settings_CS::Body_Layer);
        t.hull->add<Engine::BoxShape>()->setSize({3, 1, 6});
        t.body = t.hull->add<Engine::Body>();
        t.body->setMass(2000);
        t.body->setUseGravity(o.gravity);
        t.body->setKinematic(o.kinematic);
        t.aiming = t.hull->add<Aiming_Control_CS>();
        t.aimInput = t.hull->add<Aim_Probe_CS>();
        t.turret = addTurret(*t.hull);
        if (o.ai) t.hull->broadcast(Tank_Messages::Get_AI_CS);
        return t;
    }

    Engine::Node& addPoint(const std::string& name, const Engine::Vec3& at) {
        Engine::Node& n = scene->createNode(name);
        n.transform().setPosition(at);
        return n;
    }

    // A static plate (a box) with a damage probe, on the armour layer that shells hit.
    Damage_Probe_CS& addPlate(const std::string& name, const Engine::Vec3& at, const Engine::Vec3& size,
                              const Engine::Quat& rotation = Engine::Quat::identity()) {
        Engine::Node& n = scene->createNode(name);
        n.transform().setPlacement(at, rotation);
        n.setLayer(Layer_Settings_CS::Armor_Collider_Layer);
        n.add<Engine::BoxShape>()->setSize(size);
        return *n.add<Damage_Probe_CS>();
    }

    // A shell copied from a shipped template at `at`, nose along `direction`, launched at once at `speed`
    // (Initial_Velocity stays `reference`), as a generator would after its step at rest.
    Bullet_Control_CS& launch(const Engine::TemplateRef& shellTemplate, const Engine::Vec3& at,
                              const Engine::Vec3& direction, float speed, float reference) {
        Engine::Node& shell = scene->copy(*shellTemplate->root(), at,
                                          Engine::Quat::lookRotation(Engine::normalized(direction)));
        shell.setTag(std::string(Engine::Tags::Finish));
        Bullet_Control_CS& control = *shell.get<Bullet_Control_CS>();
        control.Initial_Velocity = reference;
        control.Attack_Point = 400;
        shell.get<Engine::Body>()->setVelocity(Engine::normalized(direction) * speed);
        return control;
    }

    // The live shells of the scene.
    std::vector<Bullet_Control_CS*> shells() const { return scene->findAll<Bullet_Control_CS>(); }

    // An empty template with one object of that name, for the effects.
    static Engine::TemplateRef effectTemplate(const std::string& name) {
        auto t = std::make_shared<Engine::Template>(name);
        t->container().createNode(name);
        return t;
    }

    bool logged(Engine::LogLevel level, const std::string& text) { return rt.log().contains(level, text); }

    Engine::Runtime rt;
    Engine::Scene* scene = nullptr;
    Game_Controller_CS* controller = nullptr;
    Engine::TemplateRef apShell, heShell;
};

} // namespace Brackenfold::Oakrun::Testing
