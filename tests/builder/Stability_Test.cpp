// The medium tank at rest on its sprung road wheels: how far it sinks, and whether its joints hold.

#include "Tank_Fixture.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Tank_At_Rest = Tank_World;

// What the springs predict: the weight they carry (the hull and every wheel that is not on a spring)
// over their summed stiffness.
float predictedSink(Engine::Node& hull, float gravity) {
    float sprung = hull.get<Engine::Body>()->mass();
    float stiffness = 0;
    for (const Engine::Transform* g : hull.transform().children())
        for (const Engine::Transform* w : g->children()) {
            Engine::Node& n = w->node();
            auto* b = n.get<Engine::Body>();
            if (!b) continue;
            if (auto* slider = n.get<Engine::ConfigurableJoint>())
                stiffness += slider->linearX.spring;
            else
                sprung += b->mass();
        }
    return stiffness > 0 ? sprung * std::abs(gravity) / stiffness : 0.0f;
}

TEST_F(Tank_At_Rest, SinksAsTheSpringsPredictAndHoldsItsJointsAndWheelPlanes) {
    load();
    const float startHeight = position().y;
    run(3.0f);
    const float predicted = predictedSink(*hull, Game_Controller_CS::Instance->gravity);
    const float sink = startHeight - position().y;
    const float travel = gauge.meanTravel();
    RecordProperty("predicted_sink_mm", std::to_string(predicted * 1000));
    RecordProperty("hull_sink_mm", std::to_string(sink * 1000));
    RecordProperty("wheel_travel_mm", std::to_string(travel * 1000));
    RecordProperty("max_gap_mm", std::to_string(gauge.maxGap() * 1000));
    RecordProperty("max_plane_error_deg", std::to_string(gauge.maxPlaneErrorDegrees()));
    std::printf(
        "rest: predicted %.2f mm, hull sink %.2f mm, wheel travel %.2f mm, gap %.3f mm, plane %.3f deg\n",
        predicted * 1000, sink * 1000, travel * 1000, gauge.maxGap() * 1000, gauge.maxPlaneErrorDegrees());

    EXPECT_NEAR(predicted, 0.0136f, 0.0005f) << "the medium tank's springs";
    EXPECT_NEAR(sink, predicted, 0.25f * predicted);
    EXPECT_NEAR(travel, predicted, 0.25f * predicted);
    EXPECT_LT(velocity().y * velocity().y, 1e-4f) << "settled";
    expectGearHeld("at rest");
    EXPECT_TRUE(gauge.axlesPointOutward());
    EXPECT_TRUE(drive->Parking_Brake) << "no demand: the parking brake holds the tank";
}

} // namespace
