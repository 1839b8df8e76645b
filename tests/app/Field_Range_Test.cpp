// Ranged fields: a physical quantity outside its valid range (a mass of 0, a negative spring, a wheel of
// radius 0, an infinite drag) is refused where the data is loaded, with an error naming the file, the
// object's path, the component and the field, and the field keeps its default.

#include "../engine/data/DataTestSupport.h"
#include "app/Game_Classes.h"
#include "builder/Tank_Builder.h"
#include "engine/data/RecordJson.h"
#include "engine/physics/Body.h"
#include "game/mobility/Construction_Types.h"
#include "game/mobility/RoadWheelsProp.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>

namespace {

using namespace DataTest;

// A runtime that knows the game's component classes, so their names in the test data resolve to
// real classes. The log is captured because the tests search it, and not printed because most of
// them provoke errors on purpose.
std::unique_ptr<Runtime> gameRuntime(const std::filesystem::path& root) {
    auto rt = std::make_unique<Runtime>(RuntimeSettings{root, 1}, [](ComponentRegistry& r) {
        Brackenfold::Oakrun::App::Register_All_Components(r);
    });
    rt->log().setCapture(true);
    rt->log().setPrinting(false);
    return rt;
}

// A field's value as JSON text, to compare a loaded value with a fresh component's default.
std::string fieldText(const FieldInfo& field, Component& c) {
    // Wrapping the field in a record of its own lets the ordinary record writer turn a value of
    // whatever kind into text. The result carries the field's name as well, as in {"mass":1.0}.
    const RecordInfo one{"one", {field}};
    return recordToJson(one, &c);
}

// One bad value for one field of one class, with what the log must say about it and, where needed,
// what the field must hold afterwards.
struct Refused {
    const char* title;
    const char* cls;
    const char* field;  // as written in the file
    const char* value;  // JSON
    // It differs from the field in the file when the bad value sits deeper: the file sets linearX,
    // but the message has to point at linearX.damper.
    const char* named;  // the field as the message names it
    const char* reason; // a piece of the message
    // The field afterwards as JSON, when it is not the class's default: an array's elements start from their
    // type's defaults and keep them where the file's value is refused.
    const char* after = nullptr;
};

// Each row may hold just one bad value, since the test expects exactly one error per case. Some
// rows fail on the type rather than on a range: 1e39 is a valid JSON number but above the largest
// float, about 3.4e38, and 18446744073709551615 is the largest unsigned 64-bit integer, far beyond
// an int. For locks, 63 has the lowest six bits set, so 64 is the first value past them.
const Refused kRefused[] = {
    {"a body with mass 0", "Body", "mass", "0", "mass", "at least 1e-06"},
    {"a body with mass -1", "Body", "mass", "-1", "mass", "-1 is out of range"},
    {"a negative drag", "Body", "linearDrag", "-0.5", "linearDrag", "at least 0"},
    {"a drag that is infinite as a float", "Body", "angularDrag", "1e39", "angularDrag",
     "does not fit a float"},
    {"no solver iterations", "Body", "solverIterations", "0", "solverIterations", "from 1 to 1000"},
    {"an iteration count too large for an int", "Body", "solverIterations", "18446744073709551615",
     "solverIterations", "32-bit int"},
    {"lock bits beyond the six axes", "Body", "locks", "64", "locks", "from 0 to 63"},
    {"an unknown detection mode", "Body", "collisionDetection", "2", "collisionDetection", "from 0 to 1"},
    {"a sphere of radius 0", "SphereShape", "radius", "0", "radius", "above 0"},
    {"a box flat along Y", "BoxShape", "size", "[1, 0, 1]", "size", "each component"},
    {"a bounciness above 1", "SphereShape", "bounciness", "1.5", "bounciness", "from 0 to 1"},
    {"a negative hinge spring", "HingeJoint", "spring", "-10", "spring", "at least 0"},
    {"a negative damper inside a joint axis", "ConfigurableJoint", "linearX", R"({"damper": -1})",
     "linearX.damper", "at least 0"},
    {"a joint that breaks under no force", "FixedJoint", "breakForce", "0", "breakForce", "above 0"},
    {"a wheel group of radius 0", "Drive_Wheel_Parent_CS", "Radius", "0", "Radius", "above 0"},
    {"a road wheel of radius 0", "Create_RoadWheel_CS", "Wheel_Radius", "0", "Wheel_Radius", "above 0"},
    {"a road wheel of negative mass", "Create_RoadWheel_CS", "Wheel_Mass", "-30", "Wheel_Mass", "above 0"},
    {"no road wheels", "Create_RoadWheel_CS", "Num", "0", "Num", "from 1 to 32"},
    {"a negative suspension spring", "Create_RoadWheel_CS", "Sus_Spring", "-900", "Sus_Spring", "at least 0"},
    {"a fraction of a support wheel", "Create_SupportWheel_CS", "Num", "2.5", "Num", "whole number"},
    {"an idler of radius 0", "Create_IdlerWheel_CS", "Wheel_Radius", "0", "Wheel_Radius", "above 0"},
    {"a swing ball on layer 32", "Create_SwingBall_CS", "Layer", "32", "Layer", "from 0 to 31"},
    {"a track piece of negative size", "Create_TrackBelt_CS", "Collider_Info",
     R"({"size": [0.6, -0.1, 0.3]})", "Collider_Info.size", "at least 0"},
    {"a negative scroll-track radius", "Create_ScrollTrack_CS", "Radius_Array", "[0.3, -0.1]", "Radius_Array",
     "element 1"},
    {"a top speed of 0", "Drive_Control_CS", "Max_Speed", "0", "Max_Speed", "above 0"},
    {"a negative drive torque", "Drive_Control_CS", "Torque", "-2000", "Torque", "at least 0"},
    {"a hull of mass 0", "MainBody_Setting_CS", "Body_Mass", "0", "Body_Mass", "above 0"},
    {"no hull solver iterations", "MainBody_Setting_CS", "SIC", "0", "SIC", "from 1 to 1000"},
    {"hull solver iterations without end", "MainBody_Setting_CS", "SIC", "2147483647", "SIC",
     "from 1 to 1000"},
    {"a body's solver iterations without end", "Body", "solverIterations", "2147483647", "solverIterations",
     "from 1 to 1000"},
    {"a hull box of negative height", "Hull_Recipe_CS", "Size", "[2, -1, 5]", "Size", "above 0"},
    {"a hull collider box of negative size", "Hull_Recipe_CS", "Collider_Boxes",
     R"([{"center": [0, 0.5, 0], "size": [1, -1, 1]}])", "Collider_Boxes[0].size", "at least 0",
     R"({"Collider_Boxes":[{"center":[0.0,0.5,0.0],"size":[0.0,0.0,0.0]}]})"},
    {"a camera's straight angle", "Camera", "fieldOfView", "180", "fieldOfView", "below 180"},
    {"a camera with no near plane", "Camera", "near", "0", "near", "above 0"},
    {"a negative light", "Light", "intensity", "-1", "intensity", "at least 0"},
    {"a sound too loud", "SoundSource", "volume", "2", "volume", "from 0 to 1"},
    {"particles without end", "ParticleEffect", "maxParticles", "2147483647", "maxParticles",
     "from 0 to 100000"},
};

// Writes a template for each row, loads it with a new runtime and compares the field with that of
// an untouched component. A refused value must cost only that field: the template, the object and
// the component have to be there all the same.
TEST(DataFieldRanges, AValueOutsideItsRangeIsReportedAndTheDefaultStays) {
    TempAssets assets;
    for (const Refused& c : kRefused) {
        SCOPED_TRACE(c.title);
        // The row's position in the table names its file, so the first row is case_0. All cases
        // share one asset folder, and distinct names keep them from overwriting each other.
        const std::string name = "case_" + std::to_string(&c - kRefused);
        // The value is pasted in as raw JSON, which is why a row can give a number, an array or an
        // object. The hull sits one level below the tank so that the message has to give a path
        // and not just a name.
        const std::filesystem::path file =
            assets.write("templates/" + name + ".json",
                         std::string(R"({"objects": [{"name": "Tank", "children": [{"name": "Hull",
                                "components": [{"class": ")") +
                             c.cls + R"(", "fields": {")" + c.field + "\": " + c.value + "}}]}]}]}");
        // A new runtime per row starts with an empty log; with a shared one the errors of earlier
        // rows would add up and the count of one below would fail from the second row on.
        auto rt = gameRuntime(assets.root());
        const auto tmpl = rt->assets().find<Template>(name);
        ASSERT_NE(tmpl, nullptr) << dumpLog(rt->log());

        // The class is known only by its name here, so the component and its field are reached
        // through the class information and not through a C++ type.
        const ClassInfo* cls = rt->assets().classes().find(c.cls);
        ASSERT_NE(cls, nullptr);
        Node* hull = tmpl->container().find("Hull");
        ASSERT_NE(hull, nullptr);
        Component* loaded = hull->get(*cls);
        ASSERT_NE(loaded, nullptr);
        const FieldInfo* field = cls->findField(c.field);
        ASSERT_NE(field, nullptr);
        // The expected default comes from a new component of the same class, so changing a default
        // in the game does not break this test.
        const std::shared_ptr<Component> fresh = cls->create();
        // The row with the hull collider box needs its own expected text: the array keeps its one
        // element with the centre from the file, and only the refused size falls back, to zeros.
        // Comparing with a new component would expect the class's whole default array instead.
        EXPECT_EQ(fieldText(*field, *loaded), c.after ? c.after : fieldText(*field, *fresh))
            << dumpLog(rt->log());

        // Exactly one error also rules out a value being reported twice, or one refusal setting
        // off further messages.
        EXPECT_EQ(countLines(rt->log(), LogLevel::Error), 1) << dumpLog(rt->log());
        EXPECT_NE(findLine(rt->log(), LogLevel::Error,
                           {file.string(), "object 'Tank/Hull'", "component '" + std::string(c.cls) + "'",
                            "field '" + std::string(c.named) + "'", c.reason, "the default stays"}),
                  nullptr)
            << dumpLog(rt->log());
    }
}

// JSON has no NaN: a file that writes one is not JSON, and is refused as a whole, by its name.
TEST(DataFieldRanges, ANaNInAFileRefusesTheFile) {
    TempAssets assets;
    const std::filesystem::path file = assets.write(
        "templates/nan.json",
        R"({"objects": [{"name": "Ball", "components": [{"class": "Body", "fields": {"linearDrag": NaN}}]}]})");
    auto rt = gameRuntime(assets.root());
    // Here there is nothing to fall back on: a single refused value leaves a usable template, but
    // a file that cannot be parsed gives no template at all.
    EXPECT_EQ(rt->assets().find<Template>("nan"), nullptr);
    EXPECT_NE(findLine(rt->log(), LogLevel::Error, {file.string(), "not valid JSON"}), nullptr)
        << dumpLog(rt->log());
}

// The values at the edges of a range are taken as they are.
TEST(DataFieldRanges, ValuesAtTheEdgesOfTheirRangesLoad) {
    TempAssets assets;
    auto rt = gameRuntime(assets.root());
    Scene& scene = rt->newScene("Edges");
    // The text goes straight into a scene without a file on disk; the last argument is the name
    // that messages would use for it. The mass, drag, locks, solver iterations and bounciness sit
    // exactly on an inclusive bound. The radius and the field of view can only come close, since 0
    // and 180 are themselves refused.
    ASSERT_TRUE(SceneLoader(rt->assets())
                    .loadTextInto(scene, R"({"objects": [{"name": "Ball", "components": [
                        {"class": "Body", "fields": {"mass": 1e-6, "linearDrag": 0, "locks": 63,
                                                     "solverIterations": 1}},
                        {"class": "SphereShape", "fields": {"bounciness": 1, "radius": 1e-3}},
                        {"class": "Camera", "fields": {"fieldOfView": 179.9}}]}]})",
                                  "edges.json"));
    EXPECT_EQ(countLines(rt->log(), LogLevel::Error), 0) << dumpLog(rt->log());
    const Body* body = scene.find("Ball")->get<Body>();
    // Reading the values back from the body shows that they were stored, which an empty error log
    // alone would not prove.
    EXPECT_FLOAT_EQ(body->mass(), 1e-6f);
    EXPECT_EQ(body->locks(), LockAll);
}

// A body whose mass 0 was refused keeps its default mass and falls; with mass 0 it would hang in the air.
TEST(DataFieldRanges, ABodyWithARefusedMassFallsUnderGravity) {
    TempAssets assets;
    auto rt = gameRuntime(assets.root());
    Scene& scene = rt->newScene("Fall");
    ASSERT_TRUE(SceneLoader(rt->assets())
                    .loadTextInto(scene,
                                  R"({"objects": [{"name": "Ball", "position": [0, 10, 0], "components": [
                        {"class": "Body", "fields": {"mass": 0}},
                        {"class": "SphereShape", "fields": {"radius": 0.5}}]}]})",
                                  "fall.json"));
    scene.createPending();
    EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"fall.json", "'Ball'", "'Body'", "'mass'"}), nullptr)
        << dumpLog(rt->log());
    // The default mass is written out here, unlike in the table test, so a change of the body's
    // default has to be followed in this check.
    Body* body = scene.find("Ball")->get<Body>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 1);

    for (int i = 0; i < 60; ++i)
        rt->frame(1.0f / 60);
    // About a second of free fall at the fixed step h: after n steps 10 - g h² n (n + 1) / 2.
    const auto n = static_cast<float>(rt->profile().steps);
    // The number of steps is read from the profile and not taken to be 60, because rounding in the
    // summed frame times can leave the last step undone. One step fewer is accepted, and both
    // formulas below use the real count.
    ASSERT_GE(n, 59);
    const float h = 1.0f / 60;
    // The sum n (n + 1) / 2 comes from changing the velocity first and then moving by the new
    // velocity in each step. After 60 steps the ball has fallen 9.81 * 1830 / 3600, about 4.99,
    // and is at 5.01. The continuous formula would give 5.10, which is outside the tolerance, so
    // the order of the two updates matters here.
    EXPECT_NEAR(body->position().y, 10 - 9.81f * h * h * n * (n + 1) / 2, 0.01f);
    EXPECT_NEAR(body->velocity().y, -9.81f * h * n, 0.01f);
}

// Every default is inside its own range: a range never turns a class's untouched field into an error, and
// never refuses the value a new component has anyway.
TEST(DataFieldRanges, EveryDefaultIsInsideItsRange) {
    TempAssets assets;
    auto rt = gameRuntime(assets.root());
    // The list is kept by hand: a class with ranged fields is checked here only once its
    // registered name is added.
    const char* classes[] = {"Body",
                             "SphereShape",
                             "BoxShape",
                             "CapsuleShape",
                             "FixedJoint",
                             "HingeJoint",
                             "ConfigurableJoint",
                             "Camera",
                             "Light",
                             "SoundSource",
                             "ParticleEffect",
                             "Camera_Zoom_CS",
                             "Drive_Control_CS",
                             "Drive_Wheel_Parent_CS",
                             "MainBody_Setting_CS",
                             "Create_IdlerWheel_CS",
                             "Create_SprocketWheel_CS",
                             "Create_RoadWheel_CS",
                             "Create_RoadWheel_Type89_CS",
                             "Create_SupportWheel_CS",
                             "Create_SteeredWheel_CS",
                             "Create_SwingBall_CS",
                             "Create_TrackBelt_CS",
                             "Create_ScrollTrack_CS",
                             "Extra_Collider_Collision_Control_CS",
                             "Sound_Control_Engine_CS",
                             "Emission_Control_CS",
                             "Hull_Recipe_CS"};
    for (const char* name : classes) {
        SCOPED_TRACE(name);
        const ClassInfo* cls = rt->assets().classes().find(name);
        ASSERT_NE(cls, nullptr);
        const std::shared_ptr<Component> c = cls->create();
        ASSERT_NE(c, nullptr);
        bool ranged = false;
        for (const FieldInfo& f : cls->fields()) {
            // A record field counts as ranged without limits of its own, because limits may sit on
            // the fields inside it. Without this flag, a listed class that had lost its ranges
            // would still pass, as there would be nothing left to violate.
            ranged = ranged || f.range.limits() || f.type->kind == FieldKind::Record;
            // The check reads the value through a plain address inside the new component and
            // answers with the text of the problem; an empty text means the value is accepted.
            EXPECT_EQ(fieldRangeProblem(*f.type, f.range, f.address(c.get())), "") << f.name;
        }
        EXPECT_TRUE(ranged) << "no field of the class has a range";
    }
    using namespace Brackenfold::Oakrun;
    // These records are also checked on their own, so their defaults are covered even if no new
    // component above contains one. The empty range sets no limit on the record as a whole; what
    // is tested are the limits its own fields declare.
    const Box_Info box;
    const RoadWheelsProp wheels;
    EXPECT_EQ(fieldRangeProblem(fieldTypeOf<Box_Info>(), {}, &box), "");
    EXPECT_EQ(fieldRangeProblem(fieldTypeOf<RoadWheelsProp>(), {}, &wheels), "");
}

// What the range check says about values only code can make: NaN is refused by every range (and with no
// range at all), an infinity only by a bounded side.
TEST(DataFieldRanges, TheRangeCheckRefusesNaNAndInfinitiesBeyondABound) {
    const FieldType& f = fieldTypeOf<float>();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // NaN needs a test of its own in the range check: each ordering comparison with it is false,
    // so asking only whether the value is below the minimum would let it through.
    EXPECT_EQ(fieldRangeProblem(f, FieldRange::atLeast(0), &nan), "NaN is not a number");
    EXPECT_EQ(fieldRangeProblem(f, {}, &nan), "NaN is not a number");
    EXPECT_EQ(fieldRangeProblem(f, FieldRange::above(0), &inf), ""); // an unbreakable joint's default
    // The same infinity that passed above is refused here, because this range has an upper bound
    // for it to exceed.
    EXPECT_EQ(fieldRangeProblem(f, FieldRange::between(0, 1), &inf),
              "infinity is out of range, must be from 0 to 1");
    // Only the middle component breaks the range. The message quotes that component's value and
    // says that the bound applies to each, but not which one failed.
    const Vec3 flat{1, 0, 1};
    EXPECT_EQ(fieldRangeProblem(fieldTypeOf<Vec3>(), FieldRange::above(0), &flat),
              "0 is out of range, must be above 0 (each component)");
    // For an array the message starts with the index of the bad element, counted from 0, so the
    // second radius is reported as [1].
    const std::vector<float> radii{0.3f, -0.1f};
    EXPECT_EQ(fieldRangeProblem(fieldTypeOf<std::vector<float>>(), FieldRange::atLeast(0), &radii),
              "'[1]': -0.1 is out of range, must be at least 0");
    // The wording tells the kinds of bound apart: two exclusive bounds read as above and below,
    // while two inclusive ones read as from and to. The reasons in the table at the top of the
    // tests depend on these phrases.
    EXPECT_EQ(FieldRange::above(0).under(180).text(), "above 0 and below 180");
    EXPECT_EQ(FieldRange::atLeast(-1).upTo(1).text(), "from -1 to 1");
}

} // namespace
