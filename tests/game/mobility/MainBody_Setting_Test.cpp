// The hull's set-up: solver iterations, a fixed centre of mass, the body layer, the soft landing and the
// visibility flag.

#include "Tank_World.h"

#include <cmath>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

class MainBody_Setting : public Tank_World {
protected:
    MainBody_Setting_CS* settingOn(Tank& t) {
        t.hull->setLayer(0);
        return t.hull->add<MainBody_Setting_CS>();
    }
};

TEST_F(MainBody_Setting, SetUpTunesTheHullAndLeavesDragAndConstraintsAlone) {
    Tank t = addTank("Tank");
    MainBody_Setting_CS* setting = settingOn(t);
    setting->SIC = 20;
    setting->Mass_Center_Offset = {0, -0.4f, 0.5f};
    t.drive->setEnabled(false); // its parking brake would write the constraints
    t.body->setLinearDrag(0.3f);
    t.body->setLocks(Engine::LockMoveX);
    frames(1);
    EXPECT_EQ(t.body->solverIterations(), 20);
    EXPECT_TRUE(t.body->hasFixedCentreOfMass());
    const Engine::Vec3 centre = t.body->centreOfMass();
    EXPECT_FLOAT_EQ(centre.y, -0.4f);
    EXPECT_FLOAT_EQ(centre.z, 0.5f);
    EXPECT_EQ(t.hull->layer(), Layer_Settings_CS::Body_Layer);
    EXPECT_FLOAT_EQ(t.body->linearDrag(), 0.3f);
    EXPECT_EQ(t.body->locks(), Engine::LockMoveX);
}

TEST_F(MainBody_Setting, SoftLandingFallsSlowlyWithoutTippingThenLetsGo) {
    Tank t = addTank("Tank", {.position = {0, 30, 0}, .gravity = true});
    MainBody_Setting_CS* setting = settingOn(t);
    setting->Soft_Landing_Flag = true;
    t.drive->setEnabled(false);
    t.body->setLinearDrag(0.05f);
    frames(1);
    EXPECT_FLOAT_EQ(t.body->linearDrag(), 20);
    EXPECT_EQ(t.body->locks(), Engine::LockTurn);

    // With a drag of 20 at 1/60 s the fall settles where each step's g·h is taken off again by the drag's
    // factor e^(-20 h): g·h·e^(-20 h) / (1 − e^(-20 h)) = 0.84 m/s. A push to turn does nothing.
    t.body->applyTorque({0, 0, 50000}, Engine::Push::Impulse);
    frames(59);
    const float keep = std::exp(-20 * kStep);
    EXPECT_NEAR(t.body->velocity().y, -20 * kStep * keep / (1 - keep), 0.02f);
    EXPECT_NEAR(Engine::length(t.body->angularVelocity()), 0, 1e-5f);

    // Another part constrains the hull meanwhile; the end of the landing clears everything.
    t.body->setLocks(Engine::LockMoveX);
    frames(24); // 1.4 s
    EXPECT_FLOAT_EQ(t.body->linearDrag(), 20);
    EXPECT_EQ(t.body->locks(), Engine::LockMoveX);
    frames(12); // 1.6 s
    EXPECT_FLOAT_EQ(t.body->linearDrag(), 0.05f);
    EXPECT_EQ(t.body->locks(), Engine::LockNone);
    frames(30);
    EXPECT_LT(t.body->velocity().y, -5) << "falls freely again";
}

// A parking brake that engaged while the hull was landing keeps its hold when the landing lets go.
TEST_F(MainBody_Setting, SoftLandingEndKeepsAnEngagedParkingBrake) {
    addGround();
    Tank t = addTank("Tank", {.position = {0, 0.8f, 0}, .gravity = true}); // 0.3 m above the ground
    MainBody_Setting_CS* setting = settingOn(t);
    setting->Soft_Landing_Flag = true;
    frames(84); // 1.4 s: landed and at rest
    ASSERT_TRUE(t.drive->Parking_Brake);
    frames(12); // 1.6 s: the landing is over
    EXPECT_TRUE(t.drive->Parking_Brake);
    EXPECT_EQ(t.body->locks(), Engine::LockMoveX | Engine::LockMoveZ | Engine::LockTurnY);
    EXPECT_FLOAT_EQ(t.body->linearDrag(), 0);
}

TEST_F(MainBody_Setting, VisibleFlagFollowsTheCameras) {
    Tank t = addTank("Tank");
    MainBody_Setting_CS* setting = settingOn(t);
    frames(3);
    EXPECT_FALSE(setting->Visible_Flag) << "off-screen until a camera sees it";
    setting->onShown();
    EXPECT_TRUE(setting->Visible_Flag);
    setting->onHidden();
    EXPECT_FALSE(setting->Visible_Flag);
}

TEST_F(MainBody_Setting, WithoutABodyItSaysSoAndStops) {
    Engine::Node& hull = scene->createNode("MainBody");
    MainBody_Setting_CS* setting = hull.add<MainBody_Setting_CS>();
    frames(1);
    EXPECT_FALSE(setting->enabled());
    ASSERT_FALSE(rt.log().lines().empty());
    EXPECT_NE(rt.log().lines().back().text.find("'Body' is not found"), std::string::npos);
}

} // namespace
