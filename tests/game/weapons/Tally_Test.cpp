// The battle's tally that the run report shows: a shell that damages another tank counts once as a hit
// given by its tank and once as a hit taken by the other, however many of that tank's parts it reaches; a
// shell that damages its own tank counts for nobody.

#include "Weapons_World.h"
#include "game/damage/Damage_Control_Center_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Tally = Weapons_World;

TEST_F(Tally, AShellCountsOnceForTheTankItDamagesAndForTheTankThatFiredIt) {
    addGround();
    Engine::Node& shooterRoot = addPoint("Shooter", {0, 0.6f, -30});
    auto& shooter = *shooterRoot.add<Damage_Control_Center_CS>();
    Engine::Node& targetRoot = addPoint("Target", {0, 0, 0});
    auto& target = *targetRoot.add<Damage_Control_Center_CS>();
    // Two parts of the target close to where the shell bursts, and one of the shooter's own.
    auto part = [&](Engine::Node& parent, const std::string& name,
                    const Engine::Vec3& at) -> Damage_Probe_CS& {
        Engine::Node& n = scene->createNode(name, &parent);
        n.transform().setPosition(at);
        n.setLayer(Layer_Settings_CS::Armor_Collider_Layer);
        n.add<Engine::SphereShape>()->setRadius(0.5f);
        return *n.add<Damage_Probe_CS>();
    };
    Damage_Probe_CS& left = part(targetRoot, "Left", {-1.2f, 0.6f, 0});
    Damage_Probe_CS& right = part(targetRoot, "Right", {1.2f, 0.6f, 0});
    Damage_Probe_CS& own = part(shooterRoot, "Own", {0, 0.6f, -26});
    frames(1);

    Bullet_Control_CS& he = launch(heShell, {0, 3, 0}, Engine::Vec3::down(), 100, 100);
    he.Shooter = &shooter;
    frames(20);
    ASSERT_EQ(left.hits.size(), 1u);
    ASSERT_EQ(right.hits.size(), 1u);
    EXPECT_EQ(target.Hits_Taken, 1) << "one shell, one hit, however many parts it reached";
    EXPECT_EQ(shooter.Hits_Given, 1);

    Bullet_Control_CS& ap = launch(apShell, {0, 0.6f, -29}, Engine::Vec3::forward(), 100, 100);
    ap.Shooter = &shooter;
    frames(20);
    ASSERT_EQ(own.hits.size(), 1u) << "it struck its own tank";
    EXPECT_EQ(shooter.Hits_Taken, 0);
    EXPECT_EQ(shooter.Hits_Given, 1);
    EXPECT_EQ(target.Hits_Taken, 1);
}

} // namespace
