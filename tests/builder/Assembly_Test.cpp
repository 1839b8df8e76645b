// The medium tank as the builder assembles it from its template: the tree the game's components read, the
// orientation of groups and axles, the suspension carried to the wheels, and bad template data.

#include "Tank_Fixture.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Template.h"
#include "engine/physics/Collider.h"
#include "game/frame/Layer_Settings_CS.h"
#include "game/frame/Place_Template_CS.h"
#include "game/mobility/Create_RoadWheel_CS.h"
#include "game/mobility/Drive_Wheel_CS.h"
#include "game/mobility/Drive_Wheel_Parent_CS.h"
#include "game/mobility/MainBody_Setting_CS.h"

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;
using namespace Brackenfold::Oakrun::Testing;

using Tank_Assembly = Tank_World;

// Compares component by component, so a vector of the wrong length fails as well as one that
// points elsewhere. The tolerance of 1e-4 leaves room for rounding in the chained rotations only.
void expectDirection(const Engine::Vec3& got, const Engine::Vec3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// Reads the tree from the template's own root and runs no frame, so directions and angles are
// checked as built, before physics can move a wheel.
TEST_F(Tank_Assembly, TheMediumTankTemplateBecomesTheTreeThePartsRead) {
    const auto tmpl = rt.assets().find<Engine::Template>("tanks/Medium_Tank");
    ASSERT_NE(tmpl, nullptr);
    EXPECT_EQ(rt.log().errorCount(), 0);
    EXPECT_EQ(rt.log().warningCount(), 0);
    Engine::Node& tank = *tmpl->root();
    EXPECT_NE(tank.get<ID_Settings_CS>(), nullptr);

    Engine::Node* mainBody = tank.findChild("MainBody");
    ASSERT_NE(mainBody, nullptr);
    EXPECT_EQ(mainBody->layer(), Layer_Settings_CS::Body_Layer);
    ASSERT_NE(mainBody->get<Engine::Body>(), nullptr);
    EXPECT_FLOAT_EQ(mainBody->get<Engine::Body>()->mass(), 2000.0f);
    EXPECT_NE(mainBody->get<MainBody_Setting_CS>(), nullptr);
    EXPECT_NE(mainBody->get<Drive_Control_CS>(), nullptr);
    std::vector<Engine::BoxShape*> boxes;
    mainBody->getAll(boxes);
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_EQ(mainBody->get<Hull_Recipe_CS>(), nullptr) << "the recipe is used up";

    // What one wheel group must look like. With slider set, a wheel rides a ConfigurableJoint and
    // has a Reinforce child and a suspension arm; without it, the wheel turns on a plain hinge.
    struct Group {
        const char* name;
        std::vector<std::string> wheels; // left names; the right ones swap _L for _R
        float radius, mass;
        bool slider;
    };
    // Each left name is checked on both sides, so the table stands for 12 road wheels, 2
    // sprockets, 2 idlers and 6 support wheels, 22 in all.
    const std::vector<Group> groups = {
        {"RoadWheel",
         {"RoadWheel_L_1", "RoadWheel_L_2", "RoadWheel_L_3", "RoadWheel_L_4", "RoadWheel_L_5",
          "RoadWheel_L_6"},
         0.3f,
         30,
         true},
        {"SprocketWheel", {"SprocketWheel_L"}, 0.375f, 30, false},
        {"IdlerWheel", {"IdlerWheel_L"}, 0.35f, 30, false},
        {"SupportWheel", {"SupportWheel_L_1", "SupportWheel_L_2", "SupportWheel_L_3"}, 0.21f, 20, false},
    };
    const Engine::Vec3 up{0, 1, 0}, left{-1, 0, 0}, right{1, 0, 0}, forward{0, 0, 1};
    for (const Group& g : groups) {
        SCOPED_TRACE(g.name);
        Engine::Node* group = mainBody->findChild(g.name);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->transform().parent(), &mainBody->transform());
        EXPECT_EQ(group->get<Engine::Body>(), nullptr) << "fixed to the hull";
        const Engine::Transform& gt = group->transform();
        // A quarter turn about the forward axis gives this frame: local X goes to up, local Y to
        // the left, and Z stays. The wheel checks below build on it, with X as the travel and Y as
        // the axle.
        expectDirection(gt.transformDirection({1, 0, 0}), up, "group +X is up");
        expectDirection(gt.transformDirection({0, 1, 0}), left, "group +Y is to the left");
        expectDirection(gt.transformDirection({0, 0, 1}), forward, "group +Z is forward");
        auto* parent = group->get<Drive_Wheel_Parent_CS>();
        ASSERT_NE(parent, nullptr);
        // The same radius is compared with each wheel's collider below, so the group's script and
        // its wheels cannot drift apart unnoticed.
        EXPECT_FLOAT_EQ(parent->Radius, g.radius);

        for (const std::string& leftName : g.wheels) {
            for (bool isLeft : {true, false}) {
                std::string name = leftName;
                // Replaces the first "_L" only, which is the side mark in every name of the table:
                // RoadWheel_L_3 becomes RoadWheel_R_3.
                if (!isLeft) name.replace(name.find("_L"), 2, "_R");
                SCOPED_TRACE(name);
                Engine::Transform* w = gt.find(name);
                ASSERT_NE(w, nullptr) << "a direct child of its group";
                EXPECT_EQ(w->parent(), &gt);
                Engine::Node& wheel = w->node();
                EXPECT_EQ(wheel.layer(), Layer_Settings_CS::Wheels_Layer);
                ASSERT_NE(wheel.get<Engine::Body>(), nullptr);
                EXPECT_FLOAT_EQ(wheel.get<Engine::Body>()->mass(), g.mass);
                EXPECT_EQ(wheel.get<Engine::Body>()->solverIterations(), 14);
                ASSERT_NE(wheel.get<Engine::SphereShape>(), nullptr);
                EXPECT_FLOAT_EQ(wheel.get<Engine::SphereShape>()->radius(), g.radius);
                // The axle points outward on both sides; the travel axis stays up.
                expectDirection(w->transformDirection({0, 1, 0}), isLeft ? left : right, "axle outward");
                // Up is shared by both sides while the axle flips, as a half turn about local X
                // would give. Suspension travel therefore has the same sign left and right.
                expectDirection(w->transformDirection({1, 0, 0}), up, "local X is the travel");
                auto* drive = wheel.get<Drive_Wheel_CS>();
                ASSERT_NE(drive, nullptr);
                EXPECT_EQ(drive->Is_Left, isLeft);
                // Identity is compared, not just presence: each wheel must refer to the script of
                // its own group and to its own body, never to those of a neighbour.
                EXPECT_EQ(drive->Parent_Script.get(), parent);
                EXPECT_EQ(drive->This_Rigidbody.get(), wheel.get<Engine::Body>());
                if (g.slider) {
                    ASSERT_NE(wheel.get<Engine::ConfigurableJoint>(), nullptr);
                    Engine::Node* reinforce = wheel.findChild("Reinforce");
                    ASSERT_NE(reinforce, nullptr);
                    EXPECT_EQ(reinforce->layer(), Layer_Settings_CS::Reinforce_Layer);
                    // The Reinforce sphere is larger than the wheel's own, 0.5 m against 0.3 m,
                    // and sits on a separate layer from the wheel.
                    EXPECT_FLOAT_EQ(reinforce->get<Engine::SphereShape>()->radius(), 0.5f);
                    // The arm takes its number from the wheel's name, last underscore included:
                    // RoadWheel_R_4 gives "_4" and so Suspension_R_4.
                    const std::string arm =
                        std::string("Suspension_") + (isLeft ? "L" : "R") + name.substr(name.rfind('_'));
                    Engine::Transform* a = gt.find(arm);
                    ASSERT_NE(a, nullptr) << arm;
                    EXPECT_NEAR(a->localEulerAngles().y, 30.0f, 1e-3f) << "built at the spring's target";
                } else {
                    ASSERT_NE(wheel.get<Engine::HingeJoint>(), nullptr);
                    // The hinge's axis is in the wheel's own space, where Y is the axle already
                    // shown to point outward.
                    expectDirection(wheel.get<Engine::HingeJoint>()->axis, {0, 1, 0},
                                    "hinged about the axle");
                }
            }
        }
    }
}

TEST_F(Tank_Assembly, RoadWheelSlidersCarryTheArmSpringToTheWheelAndKeepTheArmsRange) {
    const auto tmpl = rt.assets().find<Engine::Template>("tanks/Medium_Tank");
    ASSERT_NE(tmpl, nullptr);
    Engine::Node* wheel = tmpl->root()->findChild("MainBody/RoadWheel/RoadWheel_R_4");
    ASSERT_NE(wheel, nullptr);
    // All joints of the type are gathered so that a second one would be noticed; the checks below
    // then describe the whole suspension of this wheel.
    std::vector<Engine::ConfigurableJoint*> joints;
    wheel->getAll(joints);
    ASSERT_EQ(joints.size(), 1u);
    const Engine::ConfigurableJoint& slider = *joints[0];
    // The slider joins the wheel straight to the hull, not to the arm. That is why the arm's
    // turning spring has to be converted into a linear one.
    EXPECT_EQ(slider.connectedBody.get(), tmpl->root()->findChild("MainBody")->get<Engine::Body>());
    // 900 N m and 20 N m s per degree at a lever of 0.5 m x cos 30 degrees.
    const float lever = 0.5f * std::cos(30.0f * Engine::kDeg2Rad);
    // A spring per degree becomes one per radian, and dividing by the lever squared makes it
    // linear: the lever is 0.433 m, its square 0.1875, and 900 x 57.296 / 0.1875 gives about
    // 275,020 N/m. The next line pins the number itself, apart from the formula.
    EXPECT_NEAR(slider.linearX.spring, 900 * Engine::kRad2Deg / (lever * lever), 1.0f);
    EXPECT_NEAR(slider.linearX.spring, 275000.0f, 500.0f);
    // The damper converts the same way: 20 x 57.296 / 0.1875 is about 6,112 N s/m.
    EXPECT_NEAR(slider.linearX.damper, 6112.0f, 5.0f);
    EXPECT_EQ(slider.angularY.motion, Engine::AxisMotion::Free) << "the wheel spins";
    // These four are the remaining axes of the joint. Locking them leaves the wheel just two
    // motions, along its travel and round its axle.
    for (const Engine::JointAxis* locked :
         {&slider.linearY, &slider.linearZ, &slider.angularX, &slider.angularZ})
        EXPECT_EQ(locked->motion, Engine::AxisMotion::Locked);
    // The arm turns 30 degrees up from its built angle of 0: 0.5 m of travel up, none down.
    EXPECT_EQ(slider.linearX.motion, Engine::AxisMotion::Limited);
    EXPECT_NEAR(slider.linearX.lower, 0.0f, 1e-5f);
    EXPECT_NEAR(slider.linearX.upper, 0.5f, 1e-5f);
}

TEST_F(Tank_Assembly, ArmsFollowTheirWheelsSoTheRecordReadsTheirAnglesAtRest) {
    load();
    run(2.0f);
    Engine::Node* group = hull->findChild("RoadWheel");
    ASSERT_NE(group, nullptr);
    const RoadWheelsProp prop = group->get<Create_RoadWheel_CS>()->Get_Current_Angles();
    // One angle for each wheel of one side, not for all twelve road wheels.
    ASSERT_EQ(prop.angles.size(), 6u);
    // The arms are built at 30 degrees, so an arm that did not follow its wheel would still read
    // 30 and fail the first check. The lower bound catches a suspension that gives way too far.
    for (float a : prop.angles) {
        EXPECT_LT(a, 30.0f) << "loaded, the arms rise from the spring's target";
        EXPECT_GT(a, 27.0f);
    }
}

// The same text is loaded twice. First the loader meets the bad values, then code puts them back
// after loading, so that the builder has to catch them.
TEST_F(Tank_Assembly, BadRecordValuesNameTheFileAndTheFieldAndTheRestIsBuilt) {
    // File name and field must stand in the same error line. It searches the captured lines, so
    // old ones have to be cleared before a message can be credited to a later step.
    auto logged = [&](std::string_view field) {
        for (const Engine::LogLine& l : rt.log().lines())
            if (l.level == Engine::LogLevel::Error && l.text.find("Bad_Tank.json") != std::string::npos &&
                l.text.find(field) != std::string::npos)
                return true;
        return false;
    };

    // Out-of-range values in the file are refused as it loads: the defaults stay and the tank is built.
    const char* text = R"({"objects": [{"name": "Tank", "children": [{"name": "MainBody",
        "components": [{"class": "Hull_Recipe_CS"}, {"class": "MainBody_Setting_CS", "fields": {"Body_Mass": -5}}],
        "children": [
          {"name": "RoadWheel", "components": [{"class": "Create_RoadWheel_CS", "fields": {"Num": 0, "Wheel_Radius": -1}}]},
          {"name": "SprocketWheel", "components": [{"class": "Create_SprocketWheel_CS"}]}]}]}]})";
    {
        Engine::Template tmpl("Bad_Tank");
        ASSERT_TRUE(Engine::SceneLoader(rt.assets()).loadTextInto(tmpl.container(), text, "Bad_Tank.json"));
        EXPECT_TRUE(logged("'Num'"));
        EXPECT_TRUE(logged("'Wheel_Radius'"));
        EXPECT_TRUE(logged("'Body_Mass'"));
        // One error for each bad field and no more, so the good records in the text add none.
        EXPECT_EQ(rt.log().errorCount(), 3);
        EXPECT_EQ(Builder::Assemble_Tanks(tmpl.container(), *tmpl.root(), rt.log(), "Bad_Tank.json"), 1);
        EXPECT_EQ(rt.log().errorCount(), 3) << "the defaults build a whole tank";
        // A Num of 0 would have built nothing; children here show that the default count was used
        // instead.
        EXPECT_GT(tmpl.root()->findChild("MainBody/RoadWheel")->transform().childCount(), 0u);
    }

    // Values that code sets past the loader are caught by the builder itself.
    rt.log().clearLines();
    const int before = rt.log().errorCount();
    Engine::Template tmpl("Bad_Tank");
    ASSERT_TRUE(Engine::SceneLoader(rt.assets()).loadTextInto(tmpl.container(), text, "Bad_Tank.json"));
    Engine::Node* mainBody = tmpl.root()->findChild("MainBody");
    // Loading has already replaced the refused values with defaults, so the bad ones must be set
    // after it and before assembly.
    mainBody->get<MainBody_Setting_CS>()->Body_Mass = -5;
    auto* road = mainBody->findChild("RoadWheel")->get<Create_RoadWheel_CS>();
    road->Num = 0;
    road->Wheel_Radius = -1;
    // Drops the second load's messages, leaving only the builder's for logged() to find. The error
    // count is taken afresh as well, so the difference below is the builder's alone.
    rt.log().clearLines();
    const int loaded = rt.log().errorCount();
    EXPECT_EQ(Builder::Assemble_Tanks(tmpl.container(), *tmpl.root(), rt.log(), "Bad_Tank.json"), 1);
    // The builder names class and field, where the loader put the bare field in quotes, so these
    // checks cannot be met by the loader's wording.
    EXPECT_TRUE(logged("Create_RoadWheel_CS.Num"));
    EXPECT_TRUE(logged("Create_RoadWheel_CS.Wheel_Radius"));
    EXPECT_TRUE(logged("MainBody_Setting_CS.Body_Mass"));
    EXPECT_EQ(rt.log().errorCount() - loaded, 3);
    (void)before;

    // Bad values end in two ways: a bad hull mass is replaced and the hull still built, while a
    // bad wheel record leaves its whole group empty. Neither stops the other groups.
    EXPECT_FLOAT_EQ(mainBody->get<Engine::Body>()->mass(), 2000.0f) << "a bad mass falls back to the default";
    EXPECT_EQ(mainBody->findChild("RoadWheel")->transform().childCount(), 0u) << "the bad group stays empty";
    EXPECT_NE(mainBody->findChild("SprocketWheel/SprocketWheel_L"), nullptr) << "the good group is built";
    EXPECT_EQ(Builder::Assemble_Tanks(tmpl.container(), *tmpl.root(), rt.log(), "Bad_Tank.json"), 0)
        << "an assembled tank is not assembled again";
}

TEST_F(Tank_Assembly, APlacerWithoutATemplateSaysSoAndRemovesItself) {
    Engine::Scene& scene = rt.newScene("Empty");
    Engine::Node& spot = scene.createNode("Spot");
    // The node is expected to be destroyed, so the test keeps a handle that turns false when it
    // goes; the plain reference must not be used after the frame.
    Engine::Handle<Engine::Node> handle = &spot;
    EXPECT_EQ(spot.add<Place_Template_CS>()->Placed.get(), nullptr);
    // Checked before any frame has run: the error has to come while the component is being added.
    EXPECT_TRUE(rt.log().contains(Engine::LogLevel::Error,
                                  "'Template' is not assigned in 'Spot'; nothing is placed."));
    // The removal shows after one frame, and it takes the whole node, not just the component.
    rt.frame(kStep);
    EXPECT_FALSE(handle);
}

} // namespace
