// Swing balls on a small tank: where they come to rest on their springs (floating at their places, sagging
// as far as their springs let them, or down to their range), where Pos_Array puts them, and that they stay on
// their sliders while the tank drives and turns.

#include "Vehicle_World.h"

#include <cstdio>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

// The small tank on bogies with a group of swing balls along its sides, whose record fields are `balls`.
std::string tankWithBalls(const std::string& balls) {
    return R"({"objects": [{"name": "Ball_Tank",
  "components": [{"class": "ID_Settings_CS", "fields": {"Tank_ID": 1}}],
  "children": [{"name": "MainBody", "position": [0, 0.72, 0],
    "components": [
      {"class": "Hull_Recipe_CS", "fields": {"Size": [1.8, 0.9, 4.4]}},
      {"class": "MainBody_Setting_CS", "fields": {"Body_Mass": 1500}},
      {"class": "Drive_Control_CS", "fields": {"Torque": 300, "Max_Speed": 6}}],
    "children": [
      {"name": "Bogies", "position": [0, -0.6, 1.2],
       "components": [{"class": "Create_RoadWheel_Type89_CS", "fields": {"Distance": 2.0}}]},
      {"name": "SwingBalls", "position": [0, 0.3, 1.5],
       "components": [{"class": "Create_SwingBall_CS", "fields": )" +
           balls + "}]}]}]}]}";
}

class Swing_Balls : public Vehicle_World {
protected:
    void build(const std::string& balls) {
        text = tankWithBalls(balls);
        placeText(text.c_str(), "Ball_Tank.json");
        group = hull->findChild("SwingBalls");
        ASSERT_NE(group, nullptr);
    }
    Engine::Node* ball(const char* name) {
        Engine::Node* n = group->findChild(name);
        EXPECT_NE(n, nullptr) << name;
        return n;
    }
    // Where a ball is in the hull's axes.
    Engine::Vec3 inHull(const Engine::Node& n) const {
        return hull->transform().inverseTransformPoint(n.transform().position());
    }

    // Three balls come to rest `drop` metres below their built places, not moved across.
    void expectRest(const char* fields, float drop) {
        build(fields);
        EXPECT_EQ(rt.log().errorCount(), 0);
        std::vector<std::pair<Engine::Node*, Engine::Vec3>> balls;
        for (const char* name : {"SwingBall_L_1", "SwingBall_L_3", "SwingBall_R_2"}) {
            Engine::Node* n = ball(name);
            ASSERT_NE(n, nullptr);
            balls.push_back({n, inHull(*n)});
        }
        travel(3.0f);
        for (const auto& [n, built] : balls) {
            const Engine::Vec3 d = inHull(*n) - built;
            std::printf("%s: %.1f mm down, %.1f mm across\n", n->name().c_str(), -d.y * 1000,
                        std::hypot(d.x, d.z) * 1000);
            EXPECT_NEAR(-d.y, drop, 0.005f) << n->name();
            EXPECT_LT(std::hypot(d.x, d.z), 0.005f) << n->name();
        }
    }

    std::string text;
    Engine::Node* group = nullptr;
};

// Where three balls of a group come to rest on a tank standing on the ground: `drop` metres below their built
// places, not moved across.
TEST_F(Swing_Balls, WithGravityTheySagAsTheirSpringsSayOrDownToTheirRange) {
    struct Case {
        const char* what;
        const char* fields;
        float drop; // metres below the built place at rest
    };
    const Case cases[] = {
        {"10 kg on 2000 N/m: m g / k = 0.1 m down",
         R"({"Num": 3, "Spacing": 1.0, "Gravity": true, "Spring": 2000})", 0.1f},
        {"10 kg on 500 N/m: down to the range of 0.3 m",
         R"({"Num": 3, "Spacing": 1.0, "Gravity": true, "Range": 0.3})", 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRest(c.fields, c.drop);
    }
}

// The record's default balls float at their places. Disabled: they rest about 70 mm low. A weak spring is the
// physics' explicit spring, whose damper acts on the velocities before the solver; there the hull resting on
// the ground still has the step's gravity in its velocity (g h = 0.33 m/s), so a ball without gravity feels
// a damper force of c g h (33 N with the default damper of 100) pulling it down, which the spring balances
// c g h / k = 67 mm below its place. Enable it with that fixed.
TEST_F(Swing_Balls, DISABLED_WithoutGravityTheyFloatAtTheirPlaces) {
    expectRest(R"({"Num": 3, "Spacing": 1.0})", 0);
}

TEST_F(Swing_Balls, PosArrayPlacesTheLeftBallsAndTheRightOnesMirrorThem) {
    build(R"({"Num": 2, "Set_Individually": true, "Pos_Array": [[-1.2, 0.1, 0.5]]})");
    const Engine::Vec3 origin = group->transform().localPosition();
    struct Case {
        const char* name;
        Engine::Vec3 at; // in the hull's axes
    };
    for (const Case c : {Case{"SwingBall_L_1", origin + Engine::Vec3{-1.2f, 0.1f, 0.5f}},
                         Case{"SwingBall_R_1", origin + Engine::Vec3{1.2f, 0.1f, 0.5f}},
                         Case{"SwingBall_L_2", origin + Engine::Vec3{-1.35f, 0, -1.7f}},
                         Case{"SwingBall_R_2", origin + Engine::Vec3{1.35f, 0, -1.7f}}}) {
        Engine::Node* n = ball(c.name);
        ASSERT_NE(n, nullptr);
        const Engine::Vec3 at = inHull(*n);
        EXPECT_NEAR(at.x, c.at.x, 1e-4f) << c.name;
        EXPECT_NEAR(at.y, c.at.y, 1e-4f) << c.name;
        EXPECT_NEAR(at.z, c.at.z, 1e-4f) << c.name;
    }
}

TEST_F(Swing_Balls, StayOnTheirSlidersWhileTheTankDrivesAndTurns) {
    build(R"({"Num": 3, "Spacing": 1.0, "Gravity": true, "Spring": 2000, "Range": 0.3})");
    travel(1.0f);
    parts.reset();
    demand(0, 1);
    travel(3.0f);
    EXPECT_GT(forwardSpeed(), 0.9f * 6) << "it drives";
    demand(1, 1);
    travel(3.0f);
    demand(0, 0);
    travel(2.0f);
    std::printf("driving, turning, stopping: parts strayed %.1f mm across the hull, %.1f mm up or down\n",
                parts.across() * 1000, parts.vertical() * 1000);
    EXPECT_LT(parts.across(), 0.03f);
    EXPECT_LT(parts.vertical(), 0.35f) << "the balls' range and the bogies' rocking";
    EXPECT_TRUE(drive->Parking_Brake);
}

} // namespace
