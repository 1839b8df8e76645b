// The correctors the builder gives the wheels: which wheels get which, that a parked tank's wheels then stand
// still, and that the tank drives, turns and brakes as it does without them.

#include "Vehicle_World.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/mobility/Fix_Shaking_Rotation_CS.h"
#include "game/mobility/Stabilizer_CS.h"

#include <cstdio>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Wheel_Correctors = Vehicle_World;

// Checks the wheel correctors from two sides: where the builder puts them, and what they do to a
// driven tank. The first test visits the nodes of two finished tanks. The second plays the same
// drive twice, first with the correctors destroyed and then with them in place, and compares the
// two records. Both pick out wheels by layer and body together, so a node on the wheel layer
// without a body does not count as one.
bool isPhysicalWheel(const Engine::Node& n) {
    return n.layer() == Layer_Settings_CS::Wheels_Layer && n.get<Engine::Body>() != nullptr;
}

TEST_F(Wheel_Correctors, EveryPhysicalWheelHoldsItsTurnWhileParkedAndNothingRewritesItsPlace) {
    struct Case {
        const char* tank;
        std::size_t wheels;
    };
    for (const Case c : {Case{"tanks/Medium_Tank", 22}, Case{"tanks/Armoured_Car", 4}}) {
        SCOPED_TRACE(c.tank);
        placeTemplate(c.tank);
        std::size_t wheels = 0;
        hull->visit([&](Engine::Node& n) {
            auto* fix = n.get<Fix_Shaking_Rotation_CS>();
            // Wheels jointed to the hull are never placed by hand every frame: their joints hold them.
            EXPECT_EQ(n.get<Stabilizer_CS>(), nullptr) << n.path();
            if (!isPhysicalWheel(n)) {
                EXPECT_EQ(fix, nullptr) << n.path();
                return;
            }
            ++wheels;
            // The side comes from the node name alone: "_L" anywhere in it means left, and a wheel
            // without it must be marked as not left.
            const bool left = n.name().find("_L") != std::string::npos;
            ASSERT_NE(fix, nullptr) << n.path();
            EXPECT_EQ(fix->This_Transform.get(), &n);
            EXPECT_EQ(fix->Is_Left, left) << n.path();
        });
        // Without the count, a tank whose wheels were not recognised could pass, since the wheel
        // checks above would not run.
        EXPECT_EQ(wheels, c.wheels);
    }
}

// The medium tank drives 3 s and stops, brake-turns 3 s, stops and stands 3 s, with its correctors and
// without them.
TEST_F(Wheel_Correctors, ParkedWheelsStandStillAndTheTankDrivesTurnsAndBrakesAsWithoutThem) {
    struct Run {
        float distance = 0, turned = 0, stop = 0;
        float turnPerFrame = 0, sidewaysPerFrame = 0; // the worst of any wheel, parked
        bool parked = false;
    };
    // Indexed by the bool of the loop: 0 is the run without correctors, 1 the run with them.
    Run runs[2];
    for (const bool with : {false, true}) {
        SCOPED_TRACE(with ? "with correctors" : "without");
        load([&] {
            if (with) return;
            hull->visit([&](Engine::Node& n) {
                if (auto* c = n.get<Fix_Shaking_Rotation_CS>()) rt.scene()->destroyNow(*c);
            });
        });
        Run& r = runs[with];
        run(1.0f);
        const Engine::Vec3 start = position();
        demand(0, 1);
        run(3.0f);
        r.distance = flatDistance(start);
        demand(0, 0);
        const Engine::Vec3 released = position();
        run(3.0f);
        r.stop = flatDistance(released);
        demand(1, 1);
        float previous = heading();
        run(3.0f, [&] {
            // Summing the step of each frame keeps counting when the tank turns past a full
            // circle, which comparing only the first and last heading would lose.
            r.turned += Engine::deltaAngle(previous, heading());
            previous = heading();
        });
        demand(0, 0);
        // The wheels come to rest before their turn and place are recorded, so the end of the
        // braking is not measured as shaking.
        run(3.0f);

        std::vector<Engine::Node*> wheels;
        hull->visit([&](Engine::Node& n) {
            if (isPhysicalWheel(n)) wheels.push_back(&n);
        });
        std::vector<Engine::Quat> turn;
        std::vector<float> across;
        for (Engine::Node* w : wheels) {
            turn.push_back(w->transform().localRotation());
            across.push_back(w->transform().localPosition().y);
        }
        r.parked = drive->Parking_Brake;
        run(3.0f, [&] {
            for (std::size_t i = 0; i < wheels.size(); ++i) {
                const Engine::Transform& t = wheels[i]->transform();
                // The turn since the last frame. The length of its vector part is the sine of half
                // the angle, so twice that is the angle in radians while it is small. At 0.001
                // degrees the length is about 8.7e-6, whereas w would round to 1 in a float and
                // hide the turn.
                const Engine::Quat d = Engine::inverse(turn[i]) * t.localRotation();
                r.turnPerFrame = std::max(r.turnPerFrame,
                                          2 * Engine::length(Engine::Vec3{d.x, d.y, d.z}) * Engine::kRad2Deg);
                r.sidewaysPerFrame = std::max(r.sidewaysPerFrame, std::fabs(t.localPosition().y - across[i]));
                turn[i] = t.localRotation();
                across[i] = t.localPosition().y;
            }
        });
        std::printf(
            "%s: %.2f m in 3 s, stopped in %.2f m, turned %.1f degrees in 3 s; parked wheels turned up to "
            "%.4f degrees and moved %.4f mm sideways a frame\n",
            with ? "with correctors" : "without", r.distance, r.stop, r.turned, r.turnPerFrame,
            r.sidewaysPerFrame * 1000);
        EXPECT_TRUE(r.parked);
    }
    const Run &without = runs[0], &with = runs[1];
    EXPECT_NEAR(with.distance, without.distance, 0.03f * without.distance);
    EXPECT_NEAR(with.turned, without.turned, 0.03f * without.turned);
    // The fixed 5 cm keeps the band usable for a short stop: 1 m allows 0.10 m either way, not
    // just 0.05 m.
    EXPECT_NEAR(with.stop, without.stop, 0.05f * without.stop + 0.05f);
    EXPECT_LT(with.turnPerFrame, 1e-3f) << "the parked wheels keep their turn";
}

} // namespace
