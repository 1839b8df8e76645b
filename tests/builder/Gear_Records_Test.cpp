// Steered wheels, bogies and swing balls from bad record values: each is reported with the file, the record
// and the field, its group stays empty and the rest of the tank is built. Values are set in code past the
// loader's own checks, as another part of the game could set them.

#include "Tank_Fixture.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "game/mobility/Create_RoadWheel_Type89_CS.h"
#include "game/mobility/Create_SteeredWheel_CS.h"
#include "game/mobility/Create_SwingBall_CS.h"
#include "game/mobility/Steer_Wheel_CS.h"

#include <functional>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Gear_Records = Tank_World;

// Both tests build from this one text. No record sets a field, so each starts from its class
// defaults, and a test changes just the values it is about. The three groups have no children
// here, so whatever is found under them later was put there by the assembly.
const char* const kTank = R"({"objects": [{"name": "Tank", "children": [{"name": "MainBody",
    "components": [{"class": "Hull_Recipe_CS"}, {"class": "MainBody_Setting_CS"}],
    "children": [
      {"name": "Steered", "components": [{"class": "Create_SteeredWheel_CS"}]},
      {"name": "Bogies", "components": [{"class": "Create_RoadWheel_Type89_CS"}]},
      {"name": "Balls", "components": [{"class": "Create_SwingBall_CS"}]}]}]}]})";

// Each case loads a fresh tank, spoils one group's record, assembles it and then looks at the log
// and at all three groups. The two untouched groups act as the control: they must still be built
// beside the spoiled one.
TEST_F(Gear_Records, BadValuesAreReportedWithTheFileAndFieldAndLeaveTheirGroupEmpty) {
    struct Case {
        // Child of MainBody that holds the record. It picks the node to spoil, the path expected
        // in the error and the group that must stay empty.
        const char* group;
        const char* field; // as the error names it
        // Gets the group's node, after loading and before assembly.
        std::function<void(Engine::Node&)> spoil;
    };
    const Case cases[] = {
        {"Steered", "Create_SteeredWheel_CS.Wheel_Radius",
         [](Engine::Node& g) { g.get<Create_SteeredWheel_CS>()->Wheel_Radius = -1; }},
        {"Steered", "Create_SteeredWheel_CS.Hub_Spring",
         [](Engine::Node& g) { g.get<Create_SteeredWheel_CS>()->Hub_Spring = 0; }},
        {"Steered", "Create_SteeredWheel_CS.Max_Angle",
         [](Engine::Node& g) { g.get<Create_SteeredWheel_CS>()->Max_Angle = 120; }},
        {"Steered", "Create_SteeredWheel_CS.Sus_Vertical_Spring",
         [](Engine::Node& g) { g.get<Create_SteeredWheel_CS>()->Sus_Vertical_Spring = -5; }},
        {"Bogies", "Create_RoadWheel_Type89_CS.Wheel_Num",
         [](Engine::Node& g) { g.get<Create_RoadWheel_Type89_CS>()->Wheel_Num = 0; }},
        {"Bogies", "Create_RoadWheel_Type89_CS.Wheel_Num",
         [](Engine::Node& g) {
             // The three counts multiply, 4 × 3 × 3 = 36, and a single error under Wheel_Num is
             // still expected although the arm counts were changed too.
             auto* r = g.get<Create_RoadWheel_Type89_CS>();
             r->ParentArm_Num = 4;
             r->ChildArm_Num = 3;
             r->Wheel_Num = 3; // 36 wheels a side
         }},
        {"Bogies", "Create_RoadWheel_Type89_CS.ParentArm_AngleLimit",
         [](Engine::Node& g) { g.get<Create_RoadWheel_Type89_CS>()->ParentArm_AngleLimit = 90; }},
        {"Balls", "Create_SwingBall_CS.Radius",
         [](Engine::Node& g) { g.get<Create_SwingBall_CS>()->Radius = 0; }},
        {"Balls", "Create_SwingBall_CS.Layer",
         [](Engine::Node& g) { g.get<Create_SwingBall_CS>()->Layer = 40; }},
        {"Balls", "Create_SwingBall_CS.Num", [](Engine::Node& g) { g.get<Create_SwingBall_CS>()->Num = 33; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Engine::Template tmpl("Bad_Gear");
        ASSERT_TRUE(Engine::SceneLoader(rt.assets()).loadTextInto(tmpl.container(), kTank, "Bad_Gear.json"));
        Engine::Node* mainBody = tmpl.root()->findChild("MainBody");
        c.spoil(*mainBody->findChild(c.group));
        // The search below reads the whole log, and two cases expect the same Wheel_Num field, so
        // a line left from the first would let the second pass.
        rt.log().clearLines();
        // Taken after the clearing and compared as a difference, so it holds whether or not
        // clearing the lines also resets the count.
        const int errors = rt.log().errorCount();
        // The tank still counts as assembled: a bad record costs its group, not the hull.
        ASSERT_EQ(Builder::Assemble_Tanks(tmpl.container(), *tmpl.root(), rt.log(), "Bad_Gear.json"), 1);
        EXPECT_EQ(rt.log().errorCount() - errors, 1) << "one error, for the field";
        bool named = false;
        // One single error line must carry all three parts, for the first case Bad_Gear.json,
        // Create_SteeredWheel_CS.Wheel_Radius and MainBody/Steered. Parts spread over several
        // lines do not count.
        for (const Engine::LogLine& l : rt.log().lines())
            named = named || (l.level == Engine::LogLevel::Error &&
                              l.text.find("Bad_Gear.json") != std::string::npos &&
                              l.text.find(c.field) != std::string::npos &&
                              l.text.find(std::string("MainBody/") + c.group) != std::string::npos);
        EXPECT_TRUE(named) << "the error names the file, the object and the field";
        for (const char* g : {"Steered", "Bogies", "Balls"}) {
            const std::size_t built = mainBody->findChild(g)->transform().childCount();
            // Compared as a std::string, since two char pointers would compare addresses and not
            // text.
            if (std::string(g) == c.group)
                EXPECT_EQ(built, 0u) << g << " stays empty";
            else
                EXPECT_GT(built, 0u) << g << " is built";
        }
    }
}

// The steering fields of a steered-wheel record reach the controllers on its hubs; a record without
// Steer_Flag gives its hubs none, so they hold straight ahead.
TEST_F(Gear_Records, SteeringFieldsReachTheHubs) {
    struct Case {
        bool steer, reverse;
        // Expected Reverse on the hubs: 1 as it stands, -1 when reversed. The 0 of the unsteered
        // case is never compared, because the loop moves on first.
        float reverseFactor;
    };
    for (const Case c : {Case{true, false, 1}, Case{true, true, -1}, Case{false, false, 0}}) {
        SCOPED_TRACE(::testing::Message() << "Steer_Flag " << c.steer << " Reverse_Flag " << c.reverse);
        Engine::Template tmpl("Steered");
        ASSERT_TRUE(Engine::SceneLoader(rt.assets()).loadTextInto(tmpl.container(), kTank, "Steered.json"));
        Engine::Node* group = tmpl.root()->findChild("MainBody/Steered");
        auto* r = group->get<Create_SteeredWheel_CS>();
        // The record must be filled in before the assembly, which is what creates the hubs and
        // hands these values on.
        r->Steer_Flag = c.steer;
        r->Reverse_Flag = c.reverse;
        r->Max_Angle = 25;
        r->Rotation_Speed = 60;
        ASSERT_EQ(Builder::Assemble_Tanks(tmpl.container(), *tmpl.root(), rt.log(), "Steered.json"), 1);
        for (const char* hub : {"Hub_L", "Hub_R"}) {
            Engine::Node* h = group->findChild(hub);
            ASSERT_NE(h, nullptr);
            auto* steer = h->get<Steer_Wheel_CS>();
            // Checks both directions: a missing controller fails when steering is on, and an
            // unwanted one fails when it is off. The hub itself must exist either way.
            ASSERT_EQ(steer != nullptr, c.steer) << hub;
            if (!steer) continue;
            EXPECT_FLOAT_EQ(steer->Reverse, c.reverseFactor);
            EXPECT_FLOAT_EQ(steer->Max_Angle, 25);
            EXPECT_FLOAT_EQ(steer->Rotation_Speed, 60);
        }
    }
}

} // namespace
