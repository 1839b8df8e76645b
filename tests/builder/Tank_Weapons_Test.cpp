// Every shipped vehicle's turret as the builder makes it and the game runs it: the chain of pieces after
// creation, the colliders' layers, the drives turning it, and shells fired from it at another built tank.

#include "Vehicle_World.h"
#include "builder/Turret_Recipe_CS.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "game/damage/Damage_Control_04_Track_Collider_CS.h"
#include "game/damage/Damage_Control_09_Armor_Collider_CS.h"
#include "game/damage/Damage_Control_Center_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/frame/Tank_Messages.h"
#include "game/input/Aiming_Control_Input_01_Touch_CS.h"
#include "game/input/Cannon_Fire_Input_01_Touch_CS.h"
#include "game/weapons/Aiming_Control_CS.h"
#include "game/weapons/Bullet_Control_CS.h"
#include "game/weapons/Bullet_Generator_CS.h"
#include "game/weapons/Cannon_Fire_CS.h"
#include "game/weapons/Cannon_Vertical_CS.h"
#include "game/weapons/Turret_Horizontal_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// Holds only lookups and actions, no state of its own: hull, root and rt come from the base
// fixtures. A test has to place its vehicle first, since the helpers that aim or add a target read
// hull and root straight away.
class Tank_Weapons : public Vehicle_World {
protected:
    // The button flags are static and outlive the fixture, so clearing them here keeps a press
    // from carrying over into the next test, however this one ended.
    ~Tank_Weapons() override {
        General_Settings_CS::IsTurretRightButtonPressing = false;
        General_Settings_CS::IsCannonUpButtonPressing = false;
    }

    // The barrels directly under a turret container's cannon base (after creation).
    static std::vector<Engine::Node*> barrelsOf(const Engine::Node& container) {
        // Looks only at the cannon base's direct children, so the gun of a secondary turret riding
        // on the same turret base is not counted. Without a cannon base the list is empty, which
        // the callers see as a wrong count.
        std::vector<Engine::Node*> found;
        if (Engine::Node* cannon = container.findChild("Turret_Base/Cannon_Base"))
            for (const Engine::Transform* t : cannon->transform().children())
                if (t->node().name() == "Barrel_Base") found.push_back(&t->node());
        return found;
    }
    // Shells in flight: top-level objects with a shell's component.
    std::vector<Engine::Node*> shells() {
        std::vector<Engine::Node*> found;
        // A shell already marked destroyed is passed over, even if the scene still lists it among
        // its roots.
        for (Engine::Transform* t : rt.scene()->roots())
            if (t->node().get<Bullet_Control_CS>() && !t->node().isDestroyed()) found.push_back(&t->node());
        return found;
    }
    // Another copy of a tank template, `ahead` metres in front of the player's tank, turned `yaw` degrees.
    Engine::Node& addTarget(const std::string& name, float ahead, float yaw) {
        const auto tmpl = rt.assets().find<Engine::Template>(name);
        // The target stands on the player's line of sight but takes its height from the player's
        // root. The yaw is a world angle, not one relative to the player: with the player placed
        // at 180, a yaw of 0 faces it and 90 shows it a side.
        const Engine::Vec3 at = position() + forward() * ahead;
        return rt.scene()->copy(*tmpl->root(), {at.x, root->transform().position().y, at.z},
                                Engine::Quat::fromEuler(0, yaw, 0));
    }
    // Turns the player's main gun onto a world point with the drives' automatic aim and fires once it is on.
    void fireAt(Engine::Node& point) {
        // A failing ASSERT in this helper returns from the helper only; the calling test goes on,
        // and its own checks then report the missing hit.
        Engine::Node* turret = hull->findChild("Turret");
        ASSERT_NE(turret, nullptr);
        auto* aiming = hull->get<Aiming_Control_CS>();
        ASSERT_NE(aiming, nullptr);
        turret->broadcast(Tank_Messages::Get_AI_CS);
        aiming->AI_Lock_On(&point);
        auto* traverse = turret->findChild("Turret_Base")->get<Turret_Horizontal_CS>();
        auto* elevation = turret->findChild("Turret_Base/Cannon_Base")->get<Cannon_Vertical_CS>();
        // Both drives must report ready and the traverse must also have stopped turning. The 600
        // steps bound the wait: if the aim never comes on, the shot is fired regardless and the
        // caller's checks fail instead of the test hanging.
        for (int i = 0; i < 600 && !(traverse->Is_Ready && elevation->Is_Ready && traverse->Turn_Rate == 0);
             ++i)
            run(kStep);
        run(0.5f); // settled
        turret->findChild("Turret_Base/Cannon_Base")->get<Cannon_Fire_CS>()->Fire();
        // Leaves time for the flight and the hit: 100 m at about 700 m/s takes roughly 0.14 s.
        run(1.0f);
    }
};

struct Shipped {
    const char* name;
    std::size_t barrels;
    const char* childTurret; // the secondary turret's object, or none
    int trackBoxes;          // a track's hit box a side, none without tracks
};

// The expected make-up of each vehicle. Only the medium tank has a secondary turret and so reaches
// the mounting checks; the armoured car's 0 skips the search for a track box by name, but still
// requires that none is found.
const Shipped kShipped[] = {
    {"tanks/Medium_Tank", 1, "Cupola", 2},
    {"tanks/Light_Tank", 1, nullptr, 2},
    {"tanks/Heavy_Tank", 2, nullptr, 2},
    {"tanks/Armoured_Car", 1, nullptr, 0},
};

// placeTemplate loads the test ground anew for each row, so no vehicle meets the one before it. A
// failing ASSERT in this body ends the whole test, leaving the later rows unchecked.
TEST_F(Tank_Weapons, EveryShippedTankHasItsTurretChainWithPlayerInputsAndLayeredColliders) {
    for (const Shipped& s : kShipped) {
        SCOPED_TRACE(s.name);
        placeTemplate(s.name, 180);
        Engine::Node* turret = hull->findChild("Turret");
        ASSERT_NE(turret, nullptr);
        EXPECT_EQ(turret->transform().childCount(), 1u) << "the pieces form one chain";
        const std::vector<Engine::Node*> barrels = barrelsOf(*turret);
        EXPECT_EQ(barrels.size(), s.barrels);
        for (Engine::Node* barrel : barrels) {
            // A missing muzzle and a muzzle without a generator both give null, so the one
            // assertion below covers either.
            const auto* gun = barrel->findChild("Muzzle")
                                  ? barrel->findChild("Muzzle")->get<Bullet_Generator_CS>()
                                  : nullptr;
            ASSERT_NE(gun, nullptr);
            EXPECT_TRUE(gun->AP_Bullet_Prefab && gun->HE_Bullet_Prefab);
            EXPECT_EQ(barrel->layer(), Layer_Settings_CS::Body_Layer);
        }
        EXPECT_NE(hull->get<Aiming_Control_Input_01_Touch_CS>(), nullptr);
        EXPECT_NE(turret->findChild("Turret_Base/Cannon_Base")->get<Cannon_Fire_Input_01_Touch_CS>(),
                  nullptr);

        // The secondary turret's new place is looked for only after a step has run; the checks
        // above need just the pieces present on placing.
        run(kStep);
        if (s.childTurret) {
            EXPECT_EQ(hull->findChild(s.childTurret), nullptr) << "moved off the hull";
            Engine::Node* child = turret->findChild(std::string("Turret_Base/") + s.childTurret);
            ASSERT_NE(child, nullptr) << "mounted on the carrier's turret base";
            EXPECT_EQ(barrelsOf(*child).size(), 1u);
        }
        // Shells see the armour and the track hit boxes; the tank's own solid pieces are on the hull layer.
        int plates = 0, trackBoxes = 0;
        // The walk takes in everything below the hull, turrets included. The conditional picks
        // which counter to raise, so an object carrying both components would count as a track box
        // only. Plates need a minimum of two, while track boxes must match the row exactly.
        hull->visit([&](Engine::Node& n) {
            if (n.get<Damage_Control_09_Armor_Collider_CS>() ||
                n.get<Damage_Control_04_Track_Collider_CS>()) {
                EXPECT_EQ(n.layer(), Layer_Settings_CS::Armor_Collider_Layer) << n.path();
                EXPECT_NE(n.get<Engine::BoxShape>(), nullptr) << n.path();
                (n.get<Damage_Control_04_Track_Collider_CS>() ? trackBoxes : plates) += 1;
            }
        });
        EXPECT_GE(plates, 2);
        EXPECT_EQ(trackBoxes, s.trackBoxes);
        if (s.trackBoxes > 0) {
            EXPECT_NE(hull->findChild("Track_Collider_L"), nullptr) << "a track hit box rides on the hull";
        }
        EXPECT_EQ(turret->findChild("Turret_Base")->layer(), Layer_Settings_CS::Body_Layer);
        EXPECT_FALSE(rt.log().contains(Engine::LogLevel::Error, "'Turret_Finishing_CS'"));
    }
}

TEST_F(Tank_Weapons, ButtonsTurnTheTurretWithItsCupolaAndRaiseTheCannon) {
    placeTemplate("tanks/Medium_Tank", 180);
    run(0.5f);
    Engine::Node* base = hull->findChild("Turret/Turret_Base");
    ASSERT_NE(base, nullptr);
    Engine::Node* barrel = base->findChild("Cannon_Base/Barrel_Base");
    Engine::Node* cupola = base->findChild("Cupola");
    ASSERT_TRUE(barrel && cupola);
    // Taken in the hull's axes, so that the tank rocking or shifting on its springs is not
    // mistaken for the turret's movement.
    const Engine::Vec3 cupolaFrom = hull->transform().inverseTransformPoint(cupola->transform().position());

    General_Settings_CS::IsTurretRightButtonPressing = true;
    General_Settings_CS::IsCannonUpButtonPressing = true;
    run(1.0f);
    General_Settings_CS::IsTurretRightButtonPressing = false;
    General_Settings_CS::IsCannonUpButtonPressing = false;
    // After release the drives get a moment to run down, so the angles are read at rest.
    run(0.3f);

    const Engine::Vec3 aim = hull->transform().inverseTransformDirection(barrel->transform().forward());
    // Zero is straight ahead and positive is to the right: an aim of x 0.5 and z 0.87 gives 30
    // degrees. Raising the barrel shrinks x and z alike, so it leaves the yaw unchanged, while the
    // height alone gives the rise: a y of 0.17 is about 10 degrees.
    const float yaw = std::atan2(aim.x, aim.z) * Engine::kRad2Deg;
    const float rise = std::asin(aim.y) * Engine::kRad2Deg;
    EXPECT_NEAR(yaw, 30, 3) << "30 degrees a second to the right, less the ramps";
    EXPECT_NEAR(rise, 10, 1.5f) << "10 degrees a second up";
    const Engine::Vec3 cupolaTo = hull->transform().inverseTransformPoint(cupola->transform().position());
    EXPECT_GT(Engine::distance(cupolaTo, cupolaFrom), 0.2f) << "the cupola is carried round";
    // Drops the height and measures from the hull's origin, not from the turret's axis. If the
    // axis stands off that origin the radius changes as the cupola goes round, which the tolerance
    // below has to cover.
    const auto flat = [](Engine::Vec3 v) { return std::sqrt(v.x * v.x + v.z * v.z); };
    EXPECT_NEAR(flat(cupolaTo), flat(cupolaFrom), 0.35f) << "round the turret's axis";
}

TEST_F(Tank_Weapons, AShellLeavesTheMuzzleAlongTheBarrel) {
    placeTemplate("tanks/Medium_Tank", 180);
    run(0.5f);
    Engine::Node* cannon = hull->findChild("Turret/Turret_Base/Cannon_Base");
    ASSERT_NE(cannon, nullptr);
    Engine::Node* muzzle = cannon->findChild("Barrel_Base/Muzzle");
    // Read before firing, so the shell is compared with the line the barrel had at the shot,
    // whatever the gun does afterwards.
    const Engine::Vec3 bore = muzzle->transform().forward(), at = muzzle->transform().position();
    cannon->get<Cannon_Fire_CS>()->Fire();
    // Just two steps: long enough for the shell to appear, too short for gravity to bend its path
    // much.
    run(2 * kStep);
    const auto flying = shells();
    ASSERT_EQ(flying.size(), 1u);
    const Engine::Body* shell = flying.front()->get<Engine::Body>();
    ASSERT_NE(shell, nullptr);
    EXPECT_NEAR(Engine::length(shell->velocity()), 700, 15);
    // A cosine above 0.999 allows about 2.5 degrees between the flight and the bore.
    EXPECT_GT(Engine::dot(Engine::normalized(shell->velocity()), bore), 0.999f);
    const Engine::Vec3 off = flying.front()->transform().position() - at;
    // Taking away the part of the offset that lies along the bore leaves the sideways miss,
    // however far the shell has flown.
    EXPECT_LT(Engine::length(off - bore * Engine::dot(off, bore)), 0.05f) << "on the bore's line";

    // The shot's flash, smoke and report ride on the muzzle for a moment, then go.
    Engine::Node* flash = muzzle->findChild("Muzzle_Flash");
    ASSERT_NE(flash, nullptr);
    EXPECT_NE(flash->get<Engine::SoundSource>(), nullptr);
    // The handle turns false once the object is gone; the plain pointer must not be used after the
    // run below.
    const Engine::Handle<Engine::Node> watched(flash);
    run(3.0f);
    EXPECT_FALSE(watched) << "removed after its time";
}

TEST_F(Tank_Weapons, AShellFromOneBuiltTankHitsAnotherAtAHundredMetres) {
    placeTemplate("tanks/Medium_Tank", 180);
    Engine::Node& target = addTarget("tanks/Medium_Tank", 100, 0); // facing the shooter
    Engine::Node* targetHull = target.findChild("MainBody");
    ASSERT_NE(targetHull, nullptr);
    run(1.0f);
    auto* center = targetHull->get<Damage_Control_Center_CS>();
    ASSERT_NE(center, nullptr);
    const float before = center->MainBody_HP;
    Engine::Node* plate = targetHull->findChild("Armor_Front");
    ASSERT_NE(plate, nullptr);
    fireAt(*plate);
    // Together the two bounds want a loss between 150 and 350. A shell that did nothing fails the
    // first, and one that dealt its full 500 fails the second.
    EXPECT_LT(center->MainBody_HP, before - 150) << "about half the shell's 500 through the front plate";
    EXPECT_GT(center->MainBody_HP, before - 350);
    int marks = 0; // the plate survived the hit: the shell glanced off it with sparks
    // fireAt runs on for a second after the shot, so the mark must still be on the plate by then.
    // Exactly one also rules out a second hit.
    plate->visit([&](Engine::Node& n) { marks += n.name() == "Ricochet" ? 1 : 0; });
    EXPECT_EQ(marks, 1);
}

TEST_F(Tank_Weapons, AShellOnATrackBreaksThatTrack) {
    placeTemplate("tanks/Medium_Tank", 180);
    Engine::Node& target = addTarget("tanks/Medium_Tank", 100, 90); // broadside, its left side to the shooter
    Engine::Node* targetHull = target.findChild("MainBody");
    ASSERT_NE(targetHull, nullptr);
    run(1.0f);
    auto* center = targetHull->get<Damage_Control_Center_CS>();
    center->Left_Track_HP = 200; // one hit breaks it
    Engine::Node* box = targetHull->findChild("Track_Collider_L");
    ASSERT_NE(box, nullptr);
    // Read after the left track is weakened and before the shot. The checks below compare exactly,
    // because a hit on one track must take nothing at all from the other or from the hull.
    const float rightBefore = center->Right_Track_HP, hullBefore = center->MainBody_HP;
    fireAt(*box);
    EXPECT_LT(center->Left_Track_HP, 100) << "broken (and slowly mending)";
    EXPECT_EQ(center->Right_Track_HP, rightBefore);
    EXPECT_EQ(center->MainBody_HP, hullBefore);
    int loose = 0;
    // Links still on a tank sit below its hull, so a top-level link with a body is one that has
    // come off. This must be counted before the repair time removes them.
    for (Engine::Transform* t : rt.scene()->roots())
        loose += t->node().name().starts_with("TrackBelt_L_") && t->node().get<Engine::Body>() != nullptr;
    EXPECT_GT(loose, 40) << "the left track falls off as a loose chain";
}

} // namespace
