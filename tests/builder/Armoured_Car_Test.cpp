// The armoured car on the test ground, facing away from the ramp: steered front wheels on sprung hubs, driven
// rear wheels, no tracks. It drives fast and straight, steers the way the keys say in wide turns, reverses
// and stops, and every wheel stays within a few centimetres of its built place across the hull.

#include "Vehicle_World.h"
#include "engine/physics/Collider.h"
#include "game/mobility/Create_SteeredWheel_CS.h"
#include "game/mobility/Drive_Wheel_CS.h"
#include "game/mobility/Drive_Wheel_Parent_CS.h"
#include "game/mobility/Steer_Wheel_CS.h"

#include <cstdio>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

constexpr float kTopSpeed = 18;    // the car's Max_Speed
constexpr float kAcross = 0.03f;   // metres a wheel may stray across the hull (sideways, fore and aft)
constexpr float kVertical = 0.15f; // metres up or down: the suspension's travel and a little more
constexpr float kTilt = 2.5f;      // degrees an axle may tilt out of its plane

class Armoured_Car : public Vehicle_World {
protected:
    void SetUp() override {
        hubs.clear();
        placeTemplate("tanks/Armoured_Car", yaw);
        for (const char* hub : {"FrontWheels/Hub_L", "FrontWheels/Hub_R"}) {
            Engine::Node* n = hull->findChild(hub);
            ASSERT_NE(n, nullptr) << hub;
            hubs.push_back(n->get<Engine::HingeJoint>());
            ASSERT_NE(hubs.back(), nullptr);
        }
        travel(1.5f); // settle on the springs
        parts.reset();
    }
    void TearDown() override {
        steerKey(Engine::Key::A, false);
        steerKey(Engine::Key::D, false);
    }
    void expectInOnePiece(const char* when) {
        std::printf(
            "%s: wheels strayed %.1f mm across the hull, %.1f mm up or down, axles tilted %.2f degrees\n",
            when, parts.across() * 1000, parts.vertical() * 1000, parts.tiltDegrees());
        EXPECT_LE(parts.across(), kAcross) << when;
        EXPECT_LE(parts.vertical(), kVertical) << when;
        EXPECT_LE(parts.tiltDegrees(), kTilt) << when;
    }

    float yaw = 180; // facing away from the ramp
    std::vector<Engine::HingeJoint*> hubs;
};

TEST_F(Armoured_Car, TheTemplateBecomesASteeredFrontAxleAndADrivenRearOne) {
    EXPECT_EQ(rt.log().errorCount(), 0);
    Engine::Node* front = hull->findChild("FrontWheels");
    Engine::Node* rear = hull->findChild("RearWheels");
    ASSERT_NE(front, nullptr);
    ASSERT_NE(rear, nullptr);
    EXPECT_EQ(parts.count(), 8u) << "a hub and a wheel a side on each axle";
    for (Engine::Node* group : {front, rear}) {
        SCOPED_TRACE(group->name());
        const bool steered = group == front;
        const Create_SteeredWheel_CS& r = *group->get<Create_SteeredWheel_CS>();
        auto* driveParent = group->get<Drive_Wheel_Parent_CS>();
        EXPECT_EQ(driveParent != nullptr, !steered) << "the rear axle drives";
        if (driveParent) {
            EXPECT_FLOAT_EQ(driveParent->Radius, r.Wheel_Radius);
        }
        for (const char* side : {"L", "R"}) {
            Engine::Node* hub = group->findChild(std::string("Hub_") + side);
            Engine::Node* wheel = group->findChild(std::string("SteeredWheel_") + side);
            ASSERT_NE(hub, nullptr);
            ASSERT_NE(wheel, nullptr);
            // The hub steers on a sprung hinge about the vertical.
            auto* kingpin = hub->get<Engine::HingeJoint>();
            ASSERT_NE(kingpin, nullptr);
            EXPECT_EQ(kingpin->connectedBody.get(), body);
            const Engine::Vec3 up = hull->transform().inverseTransformDirection(
                hub->transform().transformDirection(kingpin->axis));
            EXPECT_NEAR(up.y, 1, 1e-3f) << "about the hull's up axis";
            EXPECT_TRUE(kingpin->useSpring);
            EXPECT_FLOAT_EQ(kingpin->spring, r.Hub_Spring);
            auto* steer = hub->get<Steer_Wheel_CS>();
            EXPECT_EQ(steer != nullptr, steered);
            if (steer) {
                EXPECT_FLOAT_EQ(steer->Max_Angle, r.Max_Angle);
                EXPECT_FLOAT_EQ(steer->Rotation_Speed, r.Rotation_Speed);
                EXPECT_FLOAT_EQ(steer->Reverse, 1);
            }
            // The wheel rolls on its axle, outward, and rides its spring on the hub.
            auto* slider = wheel->get<Engine::ConfigurableJoint>();
            ASSERT_NE(slider, nullptr);
            EXPECT_EQ(slider->connectedBody.get(), hub->get<Engine::Body>());
            EXPECT_EQ(slider->angularY.motion, Engine::AxisMotion::Free);
            EXPECT_FLOAT_EQ(slider->linearX.upper, r.Sus_Vertical_Range);
            const Engine::Vec3 axle =
                hull->transform().inverseTransformDirection(wheel->transform().transformDirection({0, 1, 0}));
            EXPECT_NEAR(axle.x, std::string(side) == "L" ? -1 : 1, 1e-3f) << "the axle points outward";
            auto* drive = wheel->get<Drive_Wheel_CS>();
            EXPECT_EQ(drive != nullptr, !steered);
            if (drive) {
                EXPECT_EQ(drive->Is_Left, std::string(side) == "L");
            }
            EXPECT_FLOAT_EQ(wheel->get<Engine::SphereShape>()->radius(), r.Wheel_Radius);
        }
    }
}

TEST_F(Armoured_Car, DrivesFastAndStraightOnTheRoad) {
    const float startHeading = heading();
    const Engine::Vec3 start = position();
    demand(0, 1);
    float reached = -1, t = 0;
    travel(8.0f, [&] {
        t += kStep;
        if (reached < 0 && forwardSpeed() >= 0.9f * kTopSpeed) reached = t;
    });
    float lowest = 1e9f, highest = 0;
    travel(2.0f, [&] {
        lowest = std::min(lowest, forwardSpeed());
        highest = std::max(highest, forwardSpeed());
    });
    const float drift = std::fabs(Engine::deltaAngle(startHeading, heading()));
    std::printf(
        "full demand: 90%% of %.0f m/s after %.2f s, then %.2f to %.2f m/s; %.1f m, heading off by %.2f "
        "degrees\n",
        kTopSpeed, reached, lowest, highest, flatDistance(start), drift);
    EXPECT_GE(reached, 0) << "it reaches its road speed";
    EXPECT_LE(reached, 7.0f);
    EXPECT_GE(lowest, 0.9f * kTopSpeed);
    EXPECT_LE(highest, 1.05f * kTopSpeed);
    EXPECT_LT(drift, 2.0f) << "it keeps its heading";
    EXPECT_FALSE(drive->Parking_Brake);
    expectInOnePiece("straight at full speed");
}

// The D key steers right, A left, while the car drives at half demand; the heading turns that way, in a wide
// turn (well over the car's length), and the hubs stand at full lock.
TEST_F(Armoured_Car, SteersTheWayTheKeysSay) {
    struct Case {
        Engine::Key key;
        float sense; // +1: the heading turns right
    };
    for (const Case c : {Case{Engine::Key::D, 1}, Case{Engine::Key::A, -1}}) {
        SCOPED_TRACE(c.sense > 0 ? "D: right" : "A: left");
        if (c.sense < 0) SetUp(); // a fresh car
        demand(0, 0.5f);
        travel(3.0f);
        parts.reset();
        steerKey(c.key, true);
        float turned = 0, previous = heading(), speed = 0;
        int frames = 0;
        travel(4.0f, [&] {
            turned += Engine::deltaAngle(previous, heading());
            previous = heading();
            speed += groundSpeed();
            ++frames;
        });
        steerKey(c.key, false);
        const float yawRate = turned * Engine::kDeg2Rad / 4.0f;
        const float radius = speed / static_cast<float>(frames) / std::fabs(yawRate);
        std::printf("%s held 4 s at half demand: turned %.1f degrees, radius %.1f m, hubs at %.1f and %.1f\n",
                    c.sense > 0 ? "D" : "A", turned, radius, hubs[0]->angle(), hubs[1]->angle());
        EXPECT_GT(turned * c.sense, 45.0f) << "the heading turns the way the key says";
        EXPECT_GT(radius, 6.0f) << "a wide turn";
        for (const Engine::HingeJoint* h : hubs)
            EXPECT_NEAR(h->angle(), 35 * c.sense, 2.0f) << "at full lock";
        expectInOnePiece("steering");
        TearDown();
    }
}

TEST_F(Armoured_Car, ReversesAndStopsAndParks) {
    yaw = 0; // backing away from the ramp
    SetUp();
    const Engine::Vec3 start = position();
    const Engine::Vec3 ahead = forward();
    demand(0, -1);
    travel(7.0f);
    const float back = -Engine::dot(position() - start, ahead);
    const float speed = forwardSpeed();
    std::printf("reverse 7 s: %.1f m back, at %.2f m/s\n", back, speed);
    EXPECT_GT(back, 60.0f);
    EXPECT_LT(speed, -0.9f * kTopSpeed) << "backwards at road speed";

    demand(0, 0);
    const Engine::Vec3 released = position();
    float stoppedAfter = -1, t = 0;
    travel(4.0f, [&] {
        t += kStep;
        if (stoppedAfter < 0 && groundSpeed() < 0.05f) stoppedAfter = t;
    });
    std::printf("stop from %.1f m/s: %.2f m, still after %.2f s\n", -speed, flatDistance(released),
                stoppedAfter);
    EXPECT_GE(stoppedAfter, 0);
    EXPECT_LT(flatDistance(released), 30.0f);
    EXPECT_TRUE(drive->Parking_Brake);
    expectInOnePiece("reversing and stopping");
}

} // namespace
