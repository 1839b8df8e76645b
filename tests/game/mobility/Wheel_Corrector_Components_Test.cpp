// The anti-shake and the stabilizer on wheels of a floating hull. The wheels are free bodies spinning about
// their axles (no joints, no gravity), so the physics turns them every step and only the correctors hold
// them. The hull stands still, so its parking brake engages in the first step unless there is a demand.

#include "Tank_World.h"
#include "game/frame/Tank_Messages.h"
#include "game/mobility/Fix_Shaking_Rotation_CS.h"
#include "game/mobility/Stabilizer_CS.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// An error line that holds all of `parts`.
bool loggedError(const Engine::Log& log, std::initializer_list<std::string_view> parts) {
    for (const Engine::LogLine& l : log.lines()) {
        if (l.level != Engine::LogLevel::Error) continue;
        bool all = true;
        for (std::string_view p : parts)
            all = all && l.text.find(p) != std::string::npos;
        if (all) return true;
    }
    return false;
}

class Correctors : public Tank_World {
protected:
    Correctors() {
        tank = addTank("Tank");
        group = &scene->createNode("RoadWheel", tank.hull);
        group->transform().setLocalPlacement({0, -0.5f, 0},
                                             Engine::Quat::fromEuler(0, 0, 90)); // X up, Y left
        tank.root->broadcast(Tank_Messages::Selected, true); // the drive reads the sticks: no demand
    }
    // A wheel in the group's axes, its axle (local Y) outward: the right one turned half round.
    Engine::Node& addSpinningWheel(const std::string& name, bool left, float spin = 3) {
        Engine::Node& n = scene->createNode(name, group);
        n.transform().setLocalPlacement({0, left ? 2.0f : -2.0f, 0},
                                        left ? Engine::Quat::identity() : Engine::Quat::fromEuler(180, 0, 0));
        n.add<Engine::SphereShape>()->setRadius(0.3f);
        Engine::Body* b = n.add<Engine::Body>();
        b->setMass(30);
        b->setUseGravity(false);
        b->setAngularDrag(0);
        b->setAngularVelocity(n.transform().transformDirection({0, spin, 0}));
        return n;
    }
    Fix_Shaking_Rotation_CS* fix(Engine::Node& wheel, bool left) {
        auto* f = wheel.add<Fix_Shaking_Rotation_CS>();
        f->This_Transform = &wheel;
        f->Is_Left = left;
        return f;
    }
    Stabilizer_CS* stabilize(Engine::Node& wheel, bool left) {
        auto* s = wheel.add<Stabilizer_CS>();
        s->This_Transform = &wheel;
        s->Is_Left = left;
        s->Initial_Pos_Y = wheel.transform().localPosition().y;
        s->Initial_Angles = wheel.transform().localEulerAngles();
        return s;
    }
    // The wheel's turn about its own axle against its built rotation, degrees.
    static float spinAngle(const Engine::Node& wheel, const Engine::Quat& built) {
        const Engine::Quat d = Engine::inverse(built) * wheel.transform().localRotation();
        return 2 * std::atan2(d.y, d.w) * Engine::kRad2Deg;
    }
    static float angleBetween(const Engine::Quat& a, const Engine::Quat& b) {
        const Engine::Quat d = Engine::inverse(a) * b;
        return 2 * std::asin(std::min(1.0f, Engine::length(Engine::Vec3{d.x, d.y, d.z}))) * Engine::kRad2Deg;
    }

    Tank tank;
    Engine::Node* group = nullptr;
};

TEST_F(Correctors, AntiShakeHoldsTheRotationCapturedWhenTheBrakeEngagesAndCapturesAfreshNextTime) {
    Engine::Node& wheel = addSpinningWheel("RoadWheel_L_1", true);
    Fix_Shaking_Rotation_CS* f = fix(wheel, true);
    frames(1);
    ASSERT_TRUE(tank.drive->Parking_Brake);
    ASSERT_TRUE(f->Is_Fixing());
    const Engine::Quat captured = wheel.transform().localRotation();
    for (int i = 0; i < 30; ++i) {
        frames(1);
        ASSERT_EQ(wheel.transform().localRotation(), captured) << "frame " << i << ": held exactly";
    }

    // A drive demand releases the brake: the wheel turns on.
    verticalStick->setValues(0, 1);
    frames(20);
    EXPECT_FALSE(tank.drive->Parking_Brake);
    EXPECT_FALSE(f->Is_Fixing());
    EXPECT_GT(angleBetween(captured, wheel.transform().localRotation()), 5.0f);

    // No demand again: the brake engages, and the rotation held is the new one.
    verticalStick->setValues(0, 0);
    tank.body->setVelocity({});
    tank.body->setAngularVelocity({});
    frames(2);
    ASSERT_TRUE(tank.drive->Parking_Brake);
    const Engine::Quat recaptured = wheel.transform().localRotation();
    EXPECT_GT(angleBetween(captured, recaptured), 5.0f);
    frames(10);
    EXPECT_EQ(wheel.transform().localRotation(), recaptured);
}

TEST_F(Correctors, StabilizerPutsAKnockedWheelBackOnItsPlaneAndLeavesItsSpin) {
    // Both sides: a right wheel is built turned half round, which Euler angles read another way.
    for (const bool left : {true, false}) {
        SCOPED_TRACE(left ? "left wheel" : "right wheel");
        verticalStick->setValues(0, 1); // driving: the anti-shake has no part in this
        Engine::Node& wheel = addSpinningWheel(left ? "RoadWheel_L_2" : "RoadWheel_R_2", left, 2);
        const Engine::Quat built = wheel.transform().localRotation();
        const Engine::Vec3 at = wheel.transform().localPosition();
        Stabilizer_CS* s = stabilize(wheel, left);
        frames(10);
        const float spunBefore = spinAngle(wheel, built);
        EXPECT_NEAR(spunBefore, 2 * 10 / 60.0f * Engine::kRad2Deg, 0.5f) << "it spins freely on its plane";

        // Knocked 0.1 along its axle and tilted off its plane, moved along its plane.
        Engine::Transform& t = wheel.transform();
        t.setLocalPosition(t.localPosition() + Engine::Vec3{0.05f, 0.1f, -0.02f});
        t.setLocalRotation(Engine::Quat::fromEuler(4, 0, -3) * t.localRotation());
        frames(1);
        EXPECT_NEAR(t.localPosition().y, at.y, 1e-4f) << "back across";
        EXPECT_NEAR(t.localPosition().x, at.x + 0.05f, 1e-4f) << "free along its plane";
        EXPECT_NEAR(t.localPosition().z, at.z - 0.02f, 1e-4f);
        const Engine::Vec3 axle = t.localRotation() * Engine::Vec3{0, 1, 0};
        EXPECT_NEAR(axle.y, left ? 1.0f : -1.0f, 1e-5f) << "the axle back along the group's Y";
        EXPECT_NEAR(spinAngle(wheel, built), spunBefore + 2 / 60.0f * Engine::kRad2Deg, 0.5f)
            << "its spin goes on untouched";
        scene->destroyNow(*s);
    }
}

// Each side's correctors answer only their side's track: the anti-shake goes for good, the stabilizer
// pauses until the repair; the hull's loss removes both.
TEST_F(Correctors, TrackMessagesActOnTheirOwnSideOnly) {
    Engine::Node& l = addSpinningWheel("RoadWheel_L_1", true, 0);
    Engine::Node& r = addSpinningWheel("RoadWheel_R_1", false, 0);
    Engine::Handle<Fix_Shaking_Rotation_CS> fixL = fix(l, true), fixR = fix(r, false);
    Engine::Handle<Stabilizer_CS> stabL = stabilize(l, true), stabR = stabilize(r, false);
    frames(1);
    auto knock = [](Engine::Node& n) {
        n.transform().setLocalPosition(n.transform().localPosition() + Engine::Vec3{0, 0.1f, 0});
    };
    auto knockedBy = [](const Engine::Node& n, float y) { return n.transform().localPosition().y - y; };
    const float yL = l.transform().localPosition().y, yR = r.transform().localPosition().y;

    tank.hull->broadcast(Tank_Messages::Track_Destroyed_Linkage, false); // the right track
    frames(1);
    knock(l);
    knock(r);
    frames(1);
    EXPECT_TRUE(fixL) << "the left side is untouched";
    EXPECT_FALSE(fixR) << "the right anti-shake is gone";
    EXPECT_NEAR(knockedBy(l, yL), 0, 1e-4f);
    EXPECT_NEAR(knockedBy(r, yR), 0.1f, 1e-4f) << "the right stabilizer pauses";

    tank.hull->broadcast(Tank_Messages::Track_Repaired_Linkage, false);
    frames(1);
    EXPECT_NEAR(knockedBy(r, yR), 0, 1e-4f) << "back with the repair";
    EXPECT_FALSE(fixR) << "the anti-shake does not come back";

    tank.root->broadcast(Tank_Messages::MainBody_Destroyed_Linkage);
    frames(1);
    EXPECT_FALSE(fixL);
    EXPECT_FALSE(stabL);
    EXPECT_FALSE(stabR);
}

TEST_F(Correctors, PauseStopsBothAndAMissingObjectIsReported) {
    Engine::Node& wheel = addSpinningWheel("RoadWheel_L_1", true, 0);
    fix(wheel, true);
    stabilize(wheel, true);
    frames(1);
    ASSERT_TRUE(tank.drive->Parking_Brake);
    Game_Controller_CS::Is_Paused = true;
    const float y = wheel.transform().localPosition().y;
    wheel.transform().setLocalPosition(wheel.transform().localPosition() + Engine::Vec3{0, 0.1f, 0});
    const Engine::Quat turned = Engine::Quat::fromEuler(0, 30, 0);
    wheel.transform().setLocalRotation(turned);
    frames(2);
    EXPECT_NEAR(wheel.transform().localPosition().y, y + 0.1f, 1e-4f) << "not put back";
    EXPECT_LT(angleBetween(wheel.transform().localRotation(), turned), 1e-3f) << "not held";
    Game_Controller_CS::Is_Paused = false;

    Engine::Node& bare = scene->createNode("Bare", tank.hull);
    auto* f = bare.add<Fix_Shaking_Rotation_CS>();
    auto* b = bare.add<Stabilizer_CS>();
    frames(1);
    EXPECT_TRUE(loggedError(rt.log(), {"'This_Transform'", "anti-shake", "Tank/MainBody/Bare"}));
    EXPECT_TRUE(loggedError(rt.log(), {"'This_Transform'", "stabilizer", "Tank/MainBody/Bare"}));
    EXPECT_FALSE(f->enabled());
    EXPECT_FALSE(b->enabled());
}

} // namespace
