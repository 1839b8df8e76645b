// The static wheels the builder makes for groups built with Static_Flag: present on every such wheel, and
// turning with their side's track in the sense the track runs, their rims keeping pace with it.

#include "Track_Fixture.h"
#include "engine/physics/Body.h"
#include "game/mobility/Create_Arm_Wheel_Base_CS.h"
#include "game/mobility/Create_SupportWheel_CS.h"
#include "game/mobility/Static_Wheel_CS.h"
#include "game/mobility/Static_Wheel_Parent_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Static_Wheels = Track_World;

float recordRadius(const Engine::Node& group) {
    if (const auto* r = group.get<Create_Arm_Wheel_Base_CS>()) return r->Wheel_Radius;
    if (const auto* r = group.get<Create_SupportWheel_CS>()) return r->Wheel_Radius;
    return 0;
}

TEST_F(Static_Wheels, TurnWithTheTrackTheWayItRunsAndKeepPaceWithIt) {
    struct Case {
        const char* tank;
        std::vector<const char*> groups; // the static ones
    };
    const Case cases[] = {
        {"Light_Tank", {"SprocketWheel", "IdlerWheel", "SupportWheel"}}, // scroll tracks
        {"Heavy_Tank", {"SupportWheel"}},                                // the static track, near the camera
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tank);
        loadTank(c.tank);
        std::vector<Static_Wheel_Parent_CS*> parents;
        for (const char* g : c.groups) {
            Engine::Node* group = hull->findChild(g);
            ASSERT_NE(group, nullptr) << g;
            auto* parent = group->get<Static_Wheel_Parent_CS>();
            ASSERT_NE(parent, nullptr) << g;
            parents.push_back(parent);
            int wheels = 0;
            for (const Engine::Transform* w : group->transform().children()) {
                const auto* wheel = w->node().get<Static_Wheel_CS>();
                if (!wheel) continue;
                ++wheels;
                EXPECT_EQ(wheel->Parent_Script.get(), parent);
                EXPECT_EQ(wheel->Is_Left, w->node().name().find("_L") != std::string::npos)
                    << w->node().name();
                EXPECT_EQ(w->node().get<Engine::Body>(), nullptr) << "not simulated";
            }
            EXPECT_GE(wheels, 2) << g;
        }
        // A physical road wheel for comparison: rolling forward its turn about the axle (Euler Y) shrinks.
        Engine::Node* roadWheel = hull->findChild("RoadWheel/RoadWheel_L_2");
        ASSERT_NE(roadWheel, nullptr);
        run(1.0f);
        demand(0, 0.1f);
        run(1.0f);
        const Engine::Vec3 start = position();
        std::vector<float> left0, right0;
        for (auto* p : parents) {
            left0.push_back(p->Left_Angle_Y);
            right0.push_back(p->Right_Angle_Y);
        }
        float rolled = 0, previous = roadWheel->transform().localEulerAngles().y;
        run(3.0f, [&] {
            const float now = roadWheel->transform().localEulerAngles().y;
            rolled += Engine::deltaAngle(previous, now);
            previous = now;
        });
        const float travelled = Engine::dot(position() - start, forward());
        ASSERT_GT(travelled, 1.0f);
        EXPECT_LT(rolled, 0) << "a wheel rolling forward turns back about its axle";
        for (std::size_t i = 0; i < parents.size(); ++i) {
            SCOPED_TRACE(c.groups[i]);
            for (float turned :
                 {parents[i]->Left_Angle_Y - left0[i], parents[i]->Right_Angle_Y - right0[i]}) {
                EXPECT_LT(turned, 0) << "in the sense of the road wheels";
                // The rim of the links' middle: the track's thickness inside where the wheel would meet the
                // ground.
                const float rim =
                    -turned * Engine::kDeg2Rad *
                    (recordRadius(*hull->findChild(c.groups[i])) - Builder::Track_Thickness * 0.5f);
                std::printf("%s %s: rim moved %.3f m, tank %.3f m\n", c.tank, c.groups[i], rim, travelled);
                EXPECT_NEAR(rim, travelled, travelled * 0.05f);
            }
            // The wheels take their group's angle.
            for (const Engine::Transform* w : hull->findChild(c.groups[i])->transform().children()) {
                const auto* wheel = w->node().get<Static_Wheel_CS>();
                if (!wheel) continue;
                const float want = wheel->Is_Left ? parents[i]->Left_Angle_Y : parents[i]->Right_Angle_Y;
                EXPECT_NEAR(Engine::deltaAngle(w->localEulerAngles().y, want), 0, 0.01f) << w->node().name();
            }
        }
    }
}

} // namespace
