// A small tank on bogies (two parent arms a side, each with two child arms of two small wheels) on the test
// ground: it rests on the bogies' springs, drives, brake-turns, stops and parks, and its wheels stay within a
// few centimetres of their built places across the hull.

#include "Vehicle_World.h"
#include "game/mobility/Create_RoadWheel_Type89_CS.h"
#include "game/mobility/Drive_Wheel_CS.h"

#include <cstdio>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// 1500 kg on 16 wheels of 0.12 m; the record's defaults but the sides' distance.
const char* const kBogieTank = R"({"objects": [{"name": "Bogie_Tank",
  "components": [{"class": "ID_Settings_CS", "fields": {"Tank_ID": 1}}],
  "children": [{"name": "MainBody", "position": [0, 0.72, 0],
    "components": [
      {"class": "Hull_Recipe_CS", "fields": {"Size": [1.8, 0.9, 4.4]}},
      {"class": "MainBody_Setting_CS", "fields": {"Body_Mass": 1500}},
      {"class": "Drive_Control_CS", "fields": {"Torque": 300, "Max_Speed": 6}}],
    "children": [
      {"name": "Bogies", "position": [0, -0.6, 1.2],
       "components": [{"class": "Create_RoadWheel_Type89_CS", "fields": {"Distance": 2.0}}]}]}]}]})";

// Must match Max_Speed in the text above; the speed checks are fractions of it.
constexpr float kMaxSpeed = 6;

class Bogie_Tank : public Vehicle_World {
protected:
    void SetUp() override {
        placeText(kBogieTank, "Bogie_Tank.json");
        group = hull->findChild("Bogies");
        ASSERT_NE(group, nullptr);
    }
    // Uses EXPECT throughout, so one call reports all three measures. The driving test resets
    // parts before each phase, which ties the figures to the phase named in the message.
    void expectInOnePiece(const char* when) {
        std::printf(
            "%s: parts strayed %.1f mm across the hull, %.1f mm up or down, axles tilted %.2f degrees\n",
            when, parts.across() * 1000, parts.vertical() * 1000, parts.tiltDegrees());
        EXPECT_LE(parts.across(), 0.03f) << when;
        EXPECT_LE(parts.vertical(), 0.15f) << when;
        EXPECT_LE(parts.tiltDegrees(), 2.0f) << when;
    }
    // Set anew by SetUp for each test. If it is not found, the ASSERT there fails and gtest skips
    // the test body, so tests may use it unchecked.
    Engine::Node* group = nullptr;
};

TEST_F(Bogie_Tank, RestsOnTheBogieSpringsAndParks) {
    EXPECT_EQ(rt.log().errorCount(), 0);
    const Create_RoadWheel_Type89_CS& r = *group->get<Create_RoadWheel_Type89_CS>();
    // Two sides of two parent arms, each with two child arms of two wheels, make 4 arms and 16
    // wheels. Only the group's direct children are counted, so the wheels may not be nested under
    // their arms.
    int wheels = 0, driven = 0, arms = 0;
    for (const Engine::Transform* t : group->transform().children()) {
        if (t->node().name().starts_with("RoadWheel_")) ++wheels;
        if (t->node().get<Drive_Wheel_CS>()) ++driven;
        if (t->node().name().starts_with("ParentArm_")) ++arms;
    }
    EXPECT_EQ(wheels, 16);
    EXPECT_EQ(driven, 16);
    EXPECT_EQ(arms, 4);

    // What the springs predict: the hull's weight over the four parent arms' springs.
    const float g = std::fabs(Game_Controller_CS::Instance->gravity);
    // Only the hull's mass counts as load: 1500 kg over four springs is 375 kg on each.
    const float predicted = body->mass() * g / (4 * r.ParentArm_Spring);
    const float startHeight = position().y;
    travel(3.0f);
    const float sink = startHeight - position().y;
    float travelSum = 0;
    // The sum is divided by four, so it relies on the parent arms being the only children with a
    // ConfigurableJoint; another one would skew the mean.
    for (const Engine::Transform* t : group->transform().children())
        if (auto* j = t->node().get<Engine::ConfigurableJoint>()) travelSum += j->position(0);
    // From here on this variable hides the fixture's travel(), so simulate any further time before
    // it.
    const float travel = travelSum / 4;
    std::printf("rest: the springs predict %.1f mm, the arms rose %.1f mm, the hull sank %.1f mm\n",
                predicted * 1000, travel * 1000, sink * 1000);
    // The arms' travel is the direct measure of the springs. The hull's sink counts from the
    // height it was placed at, so it can include more than spring travel, and it gets twice the
    // slack.
    EXPECT_NEAR(travel, predicted, 0.15f * predicted);
    EXPECT_NEAR(sink, predicted, 0.3f * predicted);
    EXPECT_LT(std::fabs(velocity().y), 0.01f) << "settled";
    EXPECT_TRUE(drive->Parking_Brake);
    expectInOnePiece("at rest");
}

TEST_F(Bogie_Tank, DrivesBrakeTurnsAndStops) {
    // Lets the tank settle first; the reset then keeps the drop onto the springs out of the
    // driving figures.
    travel(1.0f);
    parts.reset();
    demand(0, 1);
    float reached = -1, t = 0;
    travel(4.0f, [&] {
        t += kStep;
        // Keeps only the first moment at 5.4 m/s or more. If that never comes, reached stays at -1
        // and the check below fails.
        if (reached < 0 && forwardSpeed() >= 0.9f * kMaxSpeed) reached = t;
    });
    std::printf("forward: 90%% of %.0f m/s after %.2f s, now %.2f m/s\n", kMaxSpeed, reached, forwardSpeed());
    EXPECT_GE(reached, 0);
    EXPECT_NEAR(forwardSpeed(), kMaxSpeed, 0.1f * kMaxSpeed);
    expectInOnePiece("driving straight");

    parts.reset();
    demand(1, 1); // brake turn right
    // Summed frame by frame because a difference of two headings cannot show more than half a
    // turn. Going from 170 to -170 degrees adds 20, not -340.
    float turned = 0, previous = heading();
    travel(3.0f, [&] {
        turned += Engine::deltaAngle(previous, heading());
        previous = heading();
    });
    std::printf("brake turn right 3 s: %.1f degrees\n", turned);
    EXPECT_GT(turned, 30.0f) << "it turns right";
    expectInOnePiece("brake turn");

    parts.reset();
    // The demand is released straight out of the brake turn, so the tank has to stop while still
    // turning. Three seconds must be enough for the parking brake to come on too.
    demand(0, 0);
    const Engine::Vec3 released = position();
    travel(3.0f);
    std::printf("stop: %.2f m\n", flatDistance(released));
    EXPECT_LT(flatDistance(released), 4.0f);
    EXPECT_TRUE(drive->Parking_Brake);
    expectInOnePiece("stopping");
}

} // namespace
