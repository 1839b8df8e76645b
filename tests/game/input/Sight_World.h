#pragma once

// The weapons' world with the player's controls: the touch observer, a gun camera (its camera, listener
// and pinch input) on a 1000 x 500 pixel screen, and a player tank whose hull carries the aiming hub with
// the player's aiming strategy and whose cannon base carries the player's fire strategy, laid out as
// Weapons_World lays out a turret (turret 60 degrees a second, cannon 20, limits +13 / -5 degrees).

#include "../weapons/Weapons_World.h"
#include "engine/audio/SoundListener.h"
#include "engine/render/Camera.h"
#include "game/frame/General_Settings_CS.h"
#include "game/input/Aiming_Control_Input_01_Touch_CS.h"
#include "game/input/Cannon_Fire_Input_01_Touch_CS.h"
#include "game/input/Gun_Camera_Input_CS.h"
#include "game/input/Touch_Observer_CS.h"

#include <string>

namespace Brackenfold::Oakrun::Testing {

inline constexpr float kScreenWidth = 1000;
inline constexpr float kScreenHeight = 500;

struct Player_Tank {
    Tank parts;
    Aiming_Control_Input_01_Touch_CS* aimInput = nullptr;
    Cannon_Fire_Input_01_Touch_CS* fireInput = nullptr;
    float Yaw() const { return parts.turret.traverse->Angle(); }
    float Pitch() const { return parts.turret.elevation->Angle(); }
};

class Sight_World : public Weapons_World {
protected:
    Sight_World() {
        rt.setScreenSize({kScreenWidth, kScreenHeight});
        Add_Controls();
        Release_Buttons();
    }
    ~Sight_World() override { Release_Buttons(); }

    static void Release_Buttons() {
        General_Settings_CS::Release_Aiming_Buttons();
        General_Settings_CS::IsFireButtonPressing = false;
    }

    // A fresh scene with its controller and the controls, for a table of cases.
    void New_Scene() {
        scene = &rt.newScene("Sight");
        controller = scene->createNode("Game_Controller").add<Game_Controller_CS>();
        Add_Controls();
    }

    void Add_Controls() {
        observer = scene->createNode("Touch_Observer").add<Touch_Observer_CS>();
        Engine::Node& n = scene->createNode("Gun_Camera");
        gunCamera = n.add<Engine::Camera>();
        n.add<Engine::SoundListener>();
        gun = n.add<Gun_Camera_CS>();
        gun->Gun_Camera = gunCamera;
        n.add<Gun_Camera_Input_CS>();
    }

    // The player's tank, selected. `inputFirst`: the aiming strategy is made before the drives (as a tank
    // template lists the hull before its turret), else after them.
    Player_Tank addPlayerTank(const std::string& name, bool inputFirst = true) {
        Player_Tank p;
        Tank& t = p.parts;
        t.hull = &scene->createNode(name);
        t.hull->transform().setPosition({0, 0.5f, 0});
        t.hull->setLayer(Layer_Settings_CS::Body_Layer);
        t.hull->add<Engine::BoxShape>()->setSize({3, 1, 6});
        t.body = t.hull->add<Engine::Body>();
        t.body->setMass(2000);
        t.body->setKinematic(true);
        t.aiming = t.hull->add<Aiming_Control_CS>();
        if (inputFirst) p.aimInput = t.hull->add<Aiming_Control_Input_01_Touch_CS>();
        t.turret = addTurret(*t.hull);
        if (!inputFirst) p.aimInput = t.hull->add<Aiming_Control_Input_01_Touch_CS>();
        scene->destroyNow(*t.turret.fireInput); // the weapons' scripted strategy gives way to the player's
        t.turret.fireInput = nullptr;
        p.fireInput = t.turret.cannonBase->add<Cannon_Fire_Input_01_Touch_CS>();
        t.hull->broadcast(Tank_Messages::Selected, true);
        return p;
    }

    // Call after the first frame: the gun camera switches itself off before it.
    void Sight(bool on) { gun->Switch_Gun_Camera(on); }

    Engine::InputSource& input() { return rt.input(); }

    Touch_Observer_CS* observer = nullptr;
    Gun_Camera_CS* gun = nullptr;
    Engine::Camera* gunCamera = nullptr;
};

} // namespace Brackenfold::Oakrun::Testing
