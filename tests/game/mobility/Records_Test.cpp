// The running-gear construction records: arm angles, the track belt's hold on the hull, the scroll track's
// mesh warnings, and the records as data.

#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/physics/Body.h"
#include "engine/render/MeshHolder.h"
#include "engine/runtime/Runtime.h"
#include "game/frame/Register_Game_Components.h"
#include "game/mobility/Create_RoadWheel_CS.h"
#include "game/mobility/Create_ScrollTrack_CS.h"
#include "game/mobility/Create_SwingBall_CS.h"
#include "game/mobility/Create_TrackBelt_CS.h"

#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;

// Runs the records in a bare runtime with one scene, without a tank world. A test builds the nodes
// a record expects around it and then either calls the record directly or runs one frame, in which
// the record does its work and may remove itself. What it reports is read back from the captured
// log.
class Records : public ::testing::Test {
protected:
    Records() : rt({}, &Register_Game_Components) {
        // Captured lines can be searched by a test, and with printing off the expected warnings do
        // not clutter the test output.
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        scene = &rt.newScene("Records");
    }
    void frame() { rt.frame(1.0f / 60); }

    Engine::Runtime rt;
    // Belongs to the runtime, which therefore has to outlive every use of this pointer.
    Engine::Scene* scene = nullptr;
};

TEST_F(Records, CurrentAnglesReadTheLeftArmsByNameWrappedIntoTheHalfOpenRange) {
    Engine::Node& group = scene->createNode("RoadWheel");
    auto* record = group.add<Create_RoadWheel_CS>();
    record->Wheel_Radius = 0.32f;
    // Arm number -> its local Y angle; arm 3 is missing.
    const std::vector<std::pair<int, float>> arms = {{1, 30}, {2, 350}, {4, 180}, {5, -179.5f}, {6, 0}};
    // The arms are found by the number in their name, so the gap at 3 must not shift the later
    // ones.
    for (auto [number, angle] : arms)
        scene->createNode("Suspension_L_" + std::to_string(number), &group)
            .transform()
            .setLocalEulerAngles({0, angle, 0});
    // Neither a right arm nor an arm below another child counts.
    scene->createNode("Suspension_R_3", &group).transform().setLocalEulerAngles({0, 40, 0});
    // This arm has the missing number but sits one level too deep. If the search went below direct
    // children, entry 3 would read 50 instead of 0.
    Engine::Node& other = scene->createNode("Other", &group);
    scene->createNode("Suspension_L_3", &other).transform().setLocalEulerAngles({0, 50, 0});

    const RoadWheelsProp prop = record->Get_Current_Angles();
    EXPECT_EQ(prop.parentName, "RoadWheel");
    EXPECT_FLOAT_EQ(prop.baseRadius, 0.32f);
    // One entry for each number from 1 to Num, which is 6 unless set, with arm n at index n - 1.
    // The missing arm 3 gives 0. Angles are wrapped to above -180 and up to 180: 350 becomes -10,
    // while 180 and -179.5 stay as they are.
    const std::vector<float> expected = {30, -10, 0, 180, -179.5f, 0};
    ASSERT_EQ(prop.angles.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(prop.angles[i], expected[i], 1e-3f) << "arm " << i + 1;

    record->Num = 0;
    EXPECT_TRUE(record->Get_Current_Angles().angles.empty());
    // A negative count is treated like 0 and must not be used as a size for the list.
    record->Num = -2;
    EXPECT_TRUE(record->Get_Current_Angles().angles.empty());
}

// The body is null when the hull was built without one; the belt is then expected to remove itself
// in the first frame.
struct HullWithBelt {
    Engine::Body* body;
    Create_TrackBelt_CS* belt;
};

// Builds a hull with a belt object as its child, the arrangement in which the belt looks for a
// body to hold. The flag is set before a frame has run, so the belt's set-up already sees it.
HullWithBelt hullWithBelt(Engine::Scene& scene, bool staticFlag, bool withBody = true) {
    Engine::Node& hull = scene.createNode("MainBody");
    Engine::Body* body = withBody ? hull.add<Engine::Body>() : nullptr;
    auto* belt = scene.createNode("TrackBelt", &hull).add<Create_TrackBelt_CS>();
    belt->Static_Flag = staticFlag;
    return {body, belt};
}

TEST_F(Records, TrackBeltHoldsTheHullOnlyWhileAStaticTrackIsAuthored) {
    // Two hulls of the same name share the scene, so the test also shows that each belt acts on
    // its own parent and not on the first hull of that name.
    const HullWithBelt authoring = hullWithBelt(*scene, true);
    const HullWithBelt running = hullWithBelt(*scene, false);
    // A handle, since this belt is gone after the frame; the other one stays and can be used
    // through its plain pointer.
    Engine::Handle<Create_TrackBelt_CS> runningBelt = running.belt;
    frame();

    // The held hull can still move along X and Y, slowed by the drag, but neither along Z nor in
    // rotation.
    EXPECT_EQ(authoring.body->locks(), Engine::LockMoveZ | Engine::LockTurn);
    EXPECT_FLOAT_EQ(authoring.body->linearDrag(), 15.0f);
    EXPECT_TRUE(authoring.belt->enabled());

    EXPECT_FALSE(runningBelt) << "a belt without Static_Flag removes itself";
    EXPECT_EQ(running.body->locks(), Engine::LockNone);
    EXPECT_FLOAT_EQ(running.body->linearDrag(), 0.0f);
    EXPECT_EQ(rt.log().errorCount(), 0);
}

TEST_F(Records, TrackBeltWithoutAHullBodySaysSoAndRemovesItself) {
    const HullWithBelt noBody = hullWithBelt(*scene, true, false);
    Engine::Handle<Create_TrackBelt_CS> belt = noBody.belt;
    frame();
    EXPECT_FALSE(belt);
    // Exactly one error: the belt reports the missing body once and does not go on to use it.
    EXPECT_EQ(rt.log().errorCount(), 1);
}

TEST_F(Records, ScrollTrackWarnsAboutAMissingOrUnsavedMeshAndRemovesItself) {
    struct Case {
        const char* object;
        bool holder;
        std::optional<std::string> meshName; // nullopt: the holder has no mesh
        const char* warning;                 // nullptr: none
    };
    // Without a holder or without a mesh the record says "not created". A mesh named " Instance",
    // with the leading space, counts as not saved, whereas "Instance" without it is an ordinary
    // name and passes, as does any plain mesh name like the last one.
    const std::vector<Case> cases = {
        {"Track_A", false, std::nullopt, "The mesh of 'Track_A' is not created yet."},
        {"Track_B", true, std::nullopt, "The mesh of 'Track_B' is not created yet."},
        {"Track_C", true, std::string(" Instance"), "The mesh of 'Track_C' is not saved yet."},
        {"Track_D", true, std::string("Instance"), nullptr},
        {"Track_E", true, std::string("Scroll_Track_L"), nullptr},
    };
    // Handles, because each record is expected to be gone by the time it is checked.
    std::vector<Engine::Handle<Create_ScrollTrack_CS>> records;
    for (const Case& c : cases) {
        Engine::Node& n = scene->createNode(c.object);
        if (c.holder) {
            auto* holder = n.add<Engine::MeshHolder>();
            if (c.meshName) {
                holder->mesh = std::make_shared<Engine::Mesh>();
                holder->mesh->name = *c.meshName;
            }
        }
        records.emplace_back(n.add<Create_ScrollTrack_CS>());
    }
    frame();

    int expectedWarnings = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_FALSE(records[i]) << cases[i].object << ": the record removes itself in every case";
        if (cases[i].warning) {
            ++expectedWarnings;
            EXPECT_TRUE(rt.log().contains(Engine::LogLevel::Warning, cases[i].warning)) << cases[i].warning;
        }
    }
    // The total guards the two cases without a warning: a complaint about Track_D or Track_E would
    // raise the count above 3.
    EXPECT_EQ(rt.log().warningCount(), expectedWarnings);
}

TEST_F(Records, RecordsAndTheirPlainRecordsLoadFromDataAndSurviveACopy) {
    const char* text = R"({"objects": [{"name": "Tank", "children": [
        {"name": "RoadWheel", "components": [{"class": "Create_RoadWheel_CS", "fields": {
            "Num": 5, "Sus_Angles": [10, 20], "Sus_Spring": 1200,
            "Collider_Material": {"assigned": true, "friction": 0.9, "bounciness": 0.1}}}]},
        {"name": "TrackBelt", "components": [{"class": "Create_TrackBelt_CS", "fields": {
            "Collider_Info": {"center": [0, -0.02, 0], "size": [0.6, 0.1, 0.25]}, "BreakForce": 7000}}]},
        {"name": "Balls", "components": [{"class": "Create_SwingBall_CS", "fields": {
            "Pos_Array": [[1, 2, 3], [4, 5, 6]]}}]}]}]})";
    Engine::Template tmpl("Tank");
    Engine::SceneLoader loader(rt.assets());
    ASSERT_TRUE(loader.loadTextInto(tmpl.container(), text, "Records.json"));
    EXPECT_EQ(rt.log().warningCount(), 0);
    EXPECT_EQ(rt.log().errorCount(), 0);

    // The checks below read the copy and not the template, so a value has to survive both the
    // loading and the copying, including the nested records and the list of positions.
    Engine::Node& tank = scene->copy(*tmpl.root());
    auto* road = tank.findChild("RoadWheel")->get<Create_RoadWheel_CS>();
    ASSERT_NE(road, nullptr);
    EXPECT_EQ(road->Num, 5);
    EXPECT_EQ(road->Sus_Angles, (std::vector<float>{10, 20}));
    EXPECT_FLOAT_EQ(road->Sus_Spring, 1200.0f);
    EXPECT_FLOAT_EQ(road->Sus_Damper, 20.0f) << "an unwritten field keeps its default";
    EXPECT_TRUE(road->Collider_Material.assigned);
    EXPECT_FLOAT_EQ(road->Collider_Material.friction, 0.9f);
    auto* belt = tank.findChild("TrackBelt")->get<Create_TrackBelt_CS>();
    ASSERT_NE(belt, nullptr);
    EXPECT_FLOAT_EQ(belt->Collider_Info.size.z, 0.25f);
    EXPECT_FLOAT_EQ(belt->Collider_Info.center.y, -0.02f);
    EXPECT_FLOAT_EQ(belt->BreakForce, 7000.0f);
    auto* balls = tank.findChild("Balls")->get<Create_SwingBall_CS>();
    ASSERT_NE(balls, nullptr);
    ASSERT_EQ(balls->Pos_Array.size(), 2u);
    EXPECT_FLOAT_EQ(balls->Pos_Array[1].y, 5.0f);

    // A wrong type names the file, the component and the field, and the field keeps its default.
    rt.log().clearLines();
    Engine::Template bad("Bad");
    // Loading still succeeds: a field of the wrong type costs only that field and one log line,
    // not the whole object.
    ASSERT_TRUE(loader.loadTextInto(bad.container(),
                                    R"({"objects": [{"name": "G", "components": [{"class":
                                    "Create_RoadWheel_CS", "fields": {"Num": "six"}}]}]})",
                                    "Bad.json"));
    ASSERT_EQ(rt.log().lines().size(), 1u);
    const std::string& line = rt.log().lines().front().text;
    EXPECT_NE(line.find("Bad.json"), std::string::npos) << line;
    EXPECT_NE(line.find("Num"), std::string::npos) << line;
    // The text "six" is not converted; 6 is simply the default, the same count the arm-angle test
    // relies on.
    EXPECT_EQ(bad.root()->get<Create_RoadWheel_CS>()->Num, 6);
}

} // namespace
