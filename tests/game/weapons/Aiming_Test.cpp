// The aiming hub and the tank messages the weapons hear: when the aiming strategy is asked, and what a lost
// hull and a lost turret take away.

#include "Weapons_World.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Aiming = Weapons_World;

// The player's aiming strategy is prepared once and asked every frame while the game runs, the tank is
// selected and has no AI brain; otherwise the demands keep their last values.
TEST_F(Aiming, StrategyIsAskedOnlyForTheSelectedPlayerTank) {
    struct Case {
        const char* what;
        bool selected, ai, paused;
        int polls; // over ten frames
    };
    const Case cases[] = {
        {"selected player tank", true, false, false, 10},
        {"not selected", false, false, false, 0},
        {"AI tank", true, true, false, 0},
        {"paused", true, false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rt.newScene("Aiming");
        scene = rt.scene();
        controller = scene->createNode("Game_Controller").add<Game_Controller_CS>();
        Tank tank = addTank("Tank", {.ai = c.ai});
        tank.hull->broadcast(Tank_Messages::Selected, c.selected);
        tank.aimInput->turret = 1;
        tank.aiming->Turret_Turn_Rate = 0.25f;
        controller->Pause(c.paused);
        frames(10);
        controller->Pause(false);
        EXPECT_EQ(tank.aimInput->polls, c.polls);
        EXPECT_EQ(tank.aiming->Input_Script() != nullptr, !c.ai) << "an AI tank takes no aiming strategy";
        EXPECT_FLOAT_EQ(tank.aiming->Turret_Turn_Rate, c.polls > 0 ? 1.0f : 0.25f);
    }
}

// A lost hull removes the hub and its strategy. A lost turret removes its drives, its trigger and its
// brake; the turret stays where it points and the muzzle drops to full depression at once.
TEST_F(Aiming, LostHullAndLostTurretTakeTheirComponents) {
    Tank tank = addTank("Tank");
    tank.hull->broadcast(Tank_Messages::Selected, true);
    tank.aimInput->turret = 1;
    frames(30);
    const float yaw = tank.turret.traverse->Angle();
    ASSERT_GT(yaw, 1);

    tank.turret.turretBase->broadcast(Tank_Messages::Turret_Destroyed_Linkage);
    EXPECT_NEAR(tank.turret.cannonBase->transform().localEulerAngles().x, 5, 1e-3f);
    frames(1);
    EXPECT_EQ(tank.turret.turretBase->get<Turret_Horizontal_CS>(), nullptr);
    EXPECT_EQ(tank.turret.cannonBase->get<Cannon_Vertical_CS>(), nullptr);
    EXPECT_EQ(tank.turret.cannonBase->get<Cannon_Fire_CS>(), nullptr);
    EXPECT_EQ(tank.turret.barrel->get<Recoil_Brake_CS>(), nullptr);
    EXPECT_NE(tank.turret.muzzle->get<Bullet_Generator_CS>(), nullptr);
    frames(10);
    EXPECT_NEAR(tank.turret.turretBase->transform().localEulerAngles().y, yaw, 1e-3f);

    tank.hull->broadcast(Tank_Messages::MainBody_Destroyed_Linkage);
    frames(1);
    EXPECT_EQ(tank.hull->get<Aiming_Control_CS>(), nullptr);
    EXPECT_EQ(tank.hull->get<Aim_Probe_CS>(), nullptr);
}

} // namespace
