// A tank's special settings: the attack multiplier reaches every shell generator, the defence multiplier
// the hull's and turrets' hit points (not the tracks'), whichever of the settings and the centre sets up
// first; a tank without a centre still arms its generators.

#include "Damage_World.h"
#include "engine/scene/Node.h"
#include "game/ai/Special_Settings_CS.h"
#include "game/weapons/Bullet_Generator_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

class Special_Settings : public Damage_World {
protected:
    Bullet_Generator_CS* barrel(Engine::Node& parent, const std::string& name, bool active = true) {
        Engine::Node& n = scene->createNode(name, &parent);
        n.setActive(active);
        return n.add<Bullet_Generator_CS>();
    }
};

TEST_F(Special_Settings, MultipliersReachTheGeneratorsAndTheHitPoints) {
    // Created before the centre (on the root, as in a template) and after it (added later).
    for (bool settingsFirst : {true, false}) {
        SCOPED_TRACE(settingsFirst ? "settings first" : "centre first");
        Engine::Node* early = nullptr;
        if (settingsFirst) {
            early = &scene->createNode("Tank");
            early->add<Special_Settings_CS>();
        }
        Damage_Tank t = addTank(settingsFirst ? "Tank_A" : "Tank_B", {.turretHP = 100});
        if (early) t.root->transform().setParent(&early->transform());
        Engine::Node& root = early ? *early : *t.root;
        Special_Settings_CS* settings =
            early ? early->get<Special_Settings_CS>() : root.add<Special_Settings_CS>();
        settings->Attack_Multiplier = 1.5f;
        settings->Defence_Multiplier = 2;
        t.center->MainBody_HP = 300;
        Bullet_Generator_CS* main = barrel(*t.turrets[0].base, "Barrel");
        Bullet_Generator_CS* spare = barrel(*t.turrets[1].base, "Spare_Barrel", false);
        frames();

        EXPECT_FLOAT_EQ(main->Attack_Multiplier, 1.5f);
        EXPECT_FLOAT_EQ(spare->Attack_Multiplier, 1.5f) << "an inactive barrel too";
        EXPECT_FLOAT_EQ(t.center->MainBody_HP, 600);
        EXPECT_FLOAT_EQ(t.center->Turret_Props[0].hitPoints, 200);
        EXPECT_FLOAT_EQ(t.center->Turret_Props[1].hitPoints, 200);
        EXPECT_FLOAT_EQ(t.center->Left_Track_HP, 1000);
        EXPECT_FLOAT_EQ(t.center->Right_Track_HP, 1000);
        EXPECT_FLOAT_EQ(t.center->Initial_Body_HP, 600);
        EXPECT_FLOAT_EQ(t.center->Initial_Turret_HP, 200);
        EXPECT_FLOAT_EQ(t.center->Initial_Left_Track_HP, 1000);
        // The scaled hit points are what hits wear down.
        EXPECT_FALSE(t.hullPart->Get_Damage(500, 0));
        EXPECT_TRUE(t.hullPart->Get_Damage(100, 0));
    }
}

TEST_F(Special_Settings, TankWithoutACentreOnlyArmsItsGenerators) {
    Engine::Node& root = scene->createNode("Tank");
    auto* settings = root.add<Special_Settings_CS>();
    settings->Attack_Multiplier = 3;
    Bullet_Generator_CS* gun = barrel(scene->createNode("MainBody", &root), "Barrel");
    frames();
    EXPECT_FLOAT_EQ(gun->Attack_Multiplier, 3);
}

} // namespace
