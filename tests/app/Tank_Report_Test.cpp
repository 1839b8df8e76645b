// The run report's tanks: where each tank's hull is and how it moves.

#include "../builder/Tank_Fixture.h"
#include "app/Tank_Report.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Tank_Report = Tank_World;

// Two seconds at full demand carry the hull away from the root, so a report that read the root
// would fail. The expected values come from the fixture's live hull, and the speed must be the
// length of the whole velocity vector, not just its forward part.
TEST_F(Tank_Report, ListsEveryTankWithItsHullsPlaceAndMotion) {
    load();
    demand(0, 1);
    run(2.0f);
    const std::vector<App::Tank_State> tanks = App::Tank_States(*rt.scene());
    ASSERT_EQ(tanks.size(), 1u);
    const App::Tank_State& t = tanks.front();
    EXPECT_EQ(t.name, "Medium_Tank");
    EXPECT_FLOAT_EQ(t.position.z, position().z) << "the hull, not the root, which stays where it was placed";
    EXPECT_GT(t.position.z, 5.0f);
    EXPECT_FLOAT_EQ(t.velocity.z, velocity().z);
    EXPECT_NEAR(t.speed, Engine::length(velocity()), 1e-5f);
    EXPECT_NEAR(t.eulerAngles.y, hull->transform().eulerAngles().y, 1e-4f);
}

} // namespace
