// Broken scene data: every problem is reported with the file, the object's path, the component and the
// field, the broken value is left out, and the rest of the file still loads.

#include "DataTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace DataTest;

// A tank with a mesh holder on the top object and one probe on "Tank/Hull", filled with `fields`.
std::string probeFile(const std::string& fields) {
    // `fields` must be a whole JSON object with its own braces, since it lands right after the
    // "fields" key. The closing text then ends the component, Hull, Tank and the file in turn. The
    // ids "tank", "holder", "hull" and "probe" are there for the reference rows: "Partner":
    // "holder", for example, names an existing component of the wrong class, while "nobody" names
    // nothing.
    return R"({"objects": [{"name": "Tank", "id": "tank", "components": [{"class": "MeshHolder", "id": "holder"}],
                "children": [{"name": "Hull", "id": "hull",
                              "components": [{"class": "Loader_Probe_CS", "id": "probe", "fields": )" +
           fields + "}]}]}]}";
}

// A tank whose "Hull" child is given as `hull` (the JSON object's members, without braces).
std::string hullFile(const std::string& hull) {
    // The text before `hull` ends in a comma, so `hull` needs at least one member; an empty string
    // would leave a trailing comma and turn the row into a JSON syntax error. Hull gets no id
    // here, so these rows find it by name.
    return R"({"objects": [{"name": "Tank", "children": [{"name": "Hull", )" + hull + "}]}]}";
}

using SceneCheck = std::function<void(Scene&)>;

// Gives null both when Hull was not made and when it has no probe, so probe() can turn either case
// into a test failure instead of a crash.
Loader_Probe_CS* hullProbe(Scene& s) {
    Node* hull = s.find("Hull");
    return hull ? hull->get<Loader_Probe_CS>() : nullptr;
}

// Adapts a check on the probe component to the check on a scene that a table row holds. `check` is
// captured by value because the returned function outlives this call. A failed ASSERT_NE leaves
// only the lambda, so the row's check is dropped but the loop over the rows goes on.
SceneCheck probe(std::function<void(Loader_Probe_CS&)> check) {
    return [check](Scene& s) {
        Loader_Probe_CS* p = hullProbe(s);
        ASSERT_NE(p, nullptr);
        check(*p);
    };
}

// One row of the table: a text to load and what must come of it. Rows are written as brace lists,
// so the order of the fields here is the order of the values there, and a new field belongs at the
// end with a default.
struct Broken {
    const char* title;
    std::string text;
    // The level is also a limit for warning rows: a row that expects a warning fails if its load
    // logs any error.
    LogLevel level;
    std::vector<std::string> mentions; // pieces one message at `level` must contain
    // Runs after the load and the creation calls, also when the load was expected to fail; those
    // rows use it to check that the scene stayed empty.
    SceneCheck check;
    // The expected result of loadTextInto. A bad field, component or reference still counts as a
    // successful load, so only the rows whose text gives no list of objects at all set this to
    // false.
    bool loads = true;
};

// The field name is searched for with its quotes, so "'Sped'" can't be satisfied by a message
// about 'Speed', and a name that merely turns up elsewhere in the sentence doesn't count.
std::vector<std::string> kHullField(const char* field) {
    return {"broken.json", "Tank/Hull", "Loader_Probe_CS", std::string("'") + field + "'"};
}

// One object inside another, `depth` levels deep.
std::string nestedFile(int depth) {
    // For a depth of 2 the text is {"objects": [{"name": "Level", "children": [{"name": "Level",
    // "children": []}]}]}: the innermost object has an empty list of children. The row that asks
    // for 30000 levels expects 100 nodes, so levels 1 to 100 are made and level 101 is left out
    // with everything below it.
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i)
        text += R"({"name": "Level", "children": [)";
    // Every level is closed by the same two characters, the end of its children and the end of the
    // object, so no record of the open levels is needed.
    for (int i = 0; i < depth; ++i)
        text += "]}";
    return text + "]}";
}

// Builds the table anew on each call. Where a value is refused, the check compares with what the
// probe class starts with, such as 7 for Speed and 3 for Count, so changing a default in that
// class means changing the rows here. Where possible a row also sets a good value beside the bad
// one, to show that the loader went on after the problem.
std::vector<Broken> brokenInputs() {
    using L = Loader_Probe_CS;
    // The number rows sit just past different limits. 3000000000 is over 2147483647, the largest
    // 32-bit int, but a good JSON number, so only the field is refused. 1e39 fits a double but not
    // a float, again a fault of one field. 1e400 doesn't even fit a double, so the JSON itself is
    // refused and nothing loads.
    return {
        // ---- unknown names: a warning, the value is skipped, everything else applies ----
        {"unknown field", probeFile(R"({"Sped": 3, "Speed": 8})"), LogLevel::Warning, kHullField("Sped"),
         probe([](L& p) { EXPECT_FLOAT_EQ(p.Speed, 8); })},
        {"unknown field of a record",
         probeFile(R"({"Wheel": {"Spokes": 5, "Count": 4}})"),
         LogLevel::Warning,
         {"broken.json", "Tank/Hull", "Loader_Probe_CS", "Wheel", "Spokes"},
         probe([](L& p) { EXPECT_EQ(p.Wheel.Count, 4); })},
        {"unknown key of an object",
         hullFile(R"("colour": "red", "layer": 4)"),
         LogLevel::Warning,
         {"broken.json", "Tank/Hull", "colour"},
         [](Scene& s) { EXPECT_EQ(s.find("Hull")->layer(), 4); }},
        {"unknown key of a component",
         hullFile(R"("components": [{"class": "Loader_Probe_CS", "feilds": {}}])"),
         LogLevel::Warning,
         {"broken.json", "Tank/Hull", "Loader_Probe_CS", "feilds"},
         probe([](L&) {})},

        // ---- values of the wrong type: an error, the field keeps its default ----
        {"string for a float", probeFile(R"({"Speed": "fast", "Count": 5})"), LogLevel::Error,
         kHullField("Speed"), probe([](L& p) {
             // 7 is the default of Speed; the text "fast" must not turn into 0.
             EXPECT_FLOAT_EQ(p.Speed, 7);
             EXPECT_EQ(p.Count, 5); // the file's other fields still apply
         })},
        {"fraction for an int", probeFile(R"({"Count": 1.5})"), LogLevel::Error, kHullField("Count"),
         probe([](L& p) { EXPECT_EQ(p.Count, 3); })},
        {"int beyond its range", probeFile(R"({"Count": 3000000000})"), LogLevel::Error, kHullField("Count"),
         probe([](L& p) { EXPECT_EQ(p.Count, 3); })},
        {"largest unsigned 64-bit number for an int", probeFile(R"({"Count": 18446744073709551615})"),
         LogLevel::Error, kHullField("Count"), probe([](L& p) { EXPECT_EQ(p.Count, 3); })},
        {"number beyond the float range", probeFile(R"({"Speed": 1e39, "Offset": [0, -1e39, 0]})"),
         LogLevel::Error, kHullField("Speed"), probe([](L& p) {
             // The largest float is about 3.4e38, so 1e39 would become infinity if it were simply
             // converted. The default has to stay instead.
             EXPECT_FLOAT_EQ(p.Speed, 7);
             // One element out of range refuses the whole vector: the zeros on either side of
             // -1e39 are not taken over, and all three default numbers stay. The row's required
             // message is the one about Speed, so Offset is checked by its value alone.
             EXPECT_EQ(p.Offset, (Vec3{1, 2, 3}));
         })},
        {"number beyond the float range in a position",
         hullFile(R"("position": [0, 1e39, 0])"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "position"},
         [](Scene& s) {
             // The same float limit holds for an object's own placement, which is not a component
             // field. The object stays at the origin, with no part of the position applied.
             EXPECT_EQ(s.find("Hull")->transform().localPosition(), (Vec3{0, 0, 0}));
         }},
        {"number for a bool", probeFile(R"({"Flag": 1})"), LogLevel::Error, kHullField("Flag"),
         probe([](L& p) { EXPECT_FALSE(p.Flag); })},
        {"bool for a string", probeFile(R"({"Label": true})"), LogLevel::Error, kHullField("Label"),
         probe([](L& p) { EXPECT_EQ(p.Label, "x"); })},
        {"vector of the wrong length", probeFile(R"({"Offset": [1, 2]})"), LogLevel::Error,
         kHullField("Offset"), probe([](L& p) {
             // Two numbers are not filled up with a zero: that would give (1, 2, 0) here, while
             // the default ends in 3.
             EXPECT_EQ(p.Offset, (Vec3{1, 2, 3}));
         })},
        {"rotation of the wrong length", probeFile(R"({"Turn": [0, 90]})"), LogLevel::Error,
         kHullField("Turn"), probe([](L& p) { EXPECT_EQ(p.Turn, Quat::identity()); })},
        {"colour of five numbers", probeFile(R"({"Tint": [1, 0, 0, 1, 1]})"), LogLevel::Error,
         kHullField("Tint"), probe([](L& p) { EXPECT_EQ(p.Tint, Color::white()); })},
        {"wrong element inside an array", probeFile(R"({"Steps": [5, "six", 7]})"), LogLevel::Error,
         kHullField("Steps"), probe([](L& p) {
             // An array is taken whole or not at all. Keeping the good elements would give {5, 7}
             // and shift the later ones to other indices, so the default {1, 2} stays.
             EXPECT_EQ(p.Steps, (std::vector<float>{1, 2}));
         })},
        {"wrong element inside an array of records", probeFile(R"({"Wheels": [{"Count": 1}, 5]})"),
         LogLevel::Error, kHullField("Wheels"), probe([](L& p) { EXPECT_TRUE(p.Wheels.empty()); })},
        {"wrong value inside a record",
         probeFile(R"({"Wheel": {"Radius": "big", "Count": 4}})"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "Loader_Probe_CS", "Wheel", "Radius"},
         probe([](L& p) {
             // A record behaves differently from an array: its fields are judged one by one. The
             // bad Radius keeps its default of 0.3 while the Count next to it is applied.
             EXPECT_FLOAT_EQ(p.Wheel.Radius, 0.3f);
             // The default Count of a record is 6, so 4 can only come from the file.
             EXPECT_EQ(p.Wheel.Count, 4);
         })},
        {"number for a record", probeFile(R"({"Wheel": 3})"), LogLevel::Error, kHullField("Wheel"),
         probe([](L& p) { EXPECT_EQ(p.Wheel.Count, 6); })},
        {"curve key of three numbers", probeFile(R"({"Motion": [[0, 0], [1, 2, 3]]})"), LogLevel::Error,
         kHullField("Motion"), probe([](L& p) { EXPECT_TRUE(p.Motion.empty()); })},
        {"number for a reference", probeFile(R"({"Target": 5})"), LogLevel::Error, kHullField("Target"),
         probe([](L& p) { EXPECT_FALSE(p.Target); })},
        {"string for the enabled flag",
         hullFile(R"("components": [{"class": "Loader_Probe_CS", "enabled": "no"}])"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "Loader_Probe_CS", "enabled"},
         probe([](L& p) { EXPECT_TRUE(p.enabled()); })},
        {"position of two numbers",
         hullFile(R"("position": [1, 2], "scale": [3, 3, 3])"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "position"},
         [](Scene& s) {
             // A refused position leaves the origin, not (1, 2, 0).
             EXPECT_EQ(s.find("Hull")->transform().localPosition(), (Vec3{0, 0, 0}));
             // The scale comes after the bad position in the text, so this shows that the
             // remaining keys of the object are still read.
             EXPECT_EQ(s.find("Hull")->transform().localScale(), (Vec3{3, 3, 3}));
         }},
        {"number for a tag",
         hullFile(R"("tag": 7)"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "tag"},
         [](Scene& s) { EXPECT_EQ(s.find("Hull")->tag(), "Untagged"); }},

        // ---- objects, components and ids ----
        {"unknown component class",
         hullFile(
             R"("components": [{"class": "No_Such_CS"}, {"class": "Loader_Probe_CS", "fields": {"Speed": 2}}])"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "No_Such_CS"},
         [](Scene& s) {
             Node* hull = s.find("Hull");
             ASSERT_NE(hull, nullptr);
             // The unknown class leaves no empty slot in the list: the probe that follows it is
             // the only component, and it still gets its fields.
             ASSERT_EQ(hull->components().size(), 1u);
             EXPECT_FLOAT_EQ(hullProbe(s)->Speed, 2);
         }},
        {"component without a class",
         hullFile(R"("components": [{"fields": {"Speed": 2}}, {"class": "Loader_Probe_CS"}])"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "class"},
         [](Scene& s) { EXPECT_EQ(s.find("Hull")->components().size(), 1u); }},
        {"components not an array",
         hullFile(R"("components": {"class": "Loader_Probe_CS"})"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "components"},
         [](Scene& s) { EXPECT_TRUE(s.find("Hull")->components().empty()); }},
        {"object without a name",
         R"({"objects": [{"name": "Tank", "children": [{"id": "x", "components": [{"class": "Loader_Probe_CS"}]},
                                                       {"name": "Hull"}]}]})",
         LogLevel::Error,
         {"broken.json", "Tank", "name"},
         [](Scene& s) {
             // The nameless object can't be looked up by name, so the check goes through its
             // parent and uses child indices.
             Node* tank = s.find("Tank");
             ASSERT_NE(tank, nullptr);
             ASSERT_EQ(tank->transform().childCount(), 2u); // still made, in its place, with its component
             // The nameless child comes first in the file and keeps index 0, so Hull is still at
             // index 1.
             EXPECT_NE(tank->transform().child(0)->node().get<Loader_Probe_CS>(), nullptr);
             EXPECT_EQ(tank->transform().child(1)->node().name(), "Hull");
         }},
        {"duplicate id",
         R"({"objects": [{"name": "First", "id": "twin"}, {"name": "Second", "id": "twin"},
                         {"name": "Hull", "components": [{"class": "Loader_Probe_CS", "fields": {"Target": "twin"}}]}]})",
         LogLevel::Error,
         {"broken.json", "Second", "twin"},
         probe([](L& p) {
             // The reference must resolve even though its id is used twice; the assertion also
             // guards the dereference on the next line.
             ASSERT_TRUE(p.Target);
             EXPECT_EQ(p.Target->name(), "First"); // the first one counts
         })},
        {"layer above 31",
         hullFile(R"("layer": 32)"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "layer"},
         [](Scene& s) { EXPECT_EQ(s.find("Hull")->layer(), 0); }},
        {"negative layer",
         hullFile(R"("layer": -1)"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "layer"},
         [](Scene& s) { EXPECT_EQ(s.find("Hull")->layer(), 0); }},
        {"string for a layer",
         hullFile(R"("layer": "5")"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "layer"},
         [](Scene& s) { EXPECT_EQ(s.find("Hull")->layer(), 0); }},

        // ---- references ----
        {"unresolved object id",
         probeFile(R"({"Target": "nobody"})"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "Loader_Probe_CS", "'Target'", "nobody"},
         probe([](L& p) { EXPECT_FALSE(p.Target); })},
        {"unresolved id inside an array",
         probeFile(R"({"Targets": ["hull", "nobody"]})"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "Targets", "nobody"},
         probe([](L& p) {
             // An id that can't be resolved leaves an empty entry in its place and does not
             // shorten the array, so the other entries keep the indices they have in the file.
             ASSERT_EQ(p.Targets.size(), 2u);
             // "hull" is the id of the object that carries this probe, so the entry points back at
             // the probe's own node.
             EXPECT_EQ(p.Targets[0].get(), &p.node());
             EXPECT_FALSE(p.Targets[1]);
         })},
        {"component reference to an object without that class",
         probeFile(R"({"Partner": "tank"})"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "'Partner'", "tank", "Loader_Probe_CS"},
         probe([](L& p) { EXPECT_FALSE(p.Partner); })},
        {"component reference to a component of another class",
         probeFile(R"({"Partner": "holder"})"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "'Partner'", "holder"},
         probe([](L& p) { EXPECT_FALSE(p.Partner); })},
        {"missing template",
         probeFile(R"({"Prefab": "Nope"})"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "Loader_Probe_CS", "'Prefab'", "Nope"},
         probe([](L& p) { EXPECT_EQ(p.Prefab, nullptr); })},
        {"template name leaving the folder",
         probeFile(R"({"Prefab": "../escape"})"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "'Prefab'", "../escape"},
         probe([](L& p) { EXPECT_EQ(p.Prefab, nullptr); })},
        {"template with two top objects",
         probeFile(R"({"Prefab": "Two_Tops"})"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "'Prefab'", "Two_Tops"},
         probe([](L& p) { EXPECT_EQ(p.Prefab, nullptr); })},
        {"missing mesh",
         probeFile(R"({"Shape": "nothing"})"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "Loader_Probe_CS", "'Shape'", "nothing"},
         probe([](L& p) { EXPECT_EQ(p.Shape, nullptr); })},
        {"mesh whose indices name missing vertices",
         probeFile(R"({"Shape": "bad"})"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "'Shape'", "bad.json"},
         probe([](L& p) { EXPECT_EQ(p.Shape, nullptr); })},
        {"missing material",
         probeFile(R"({"Paint": "nothing"})"),
         LogLevel::Error,
         {"broken.json", "Tank/Hull", "'Paint'", "nothing"},
         probe([](L& p) { EXPECT_EQ(p.Paint, nullptr); })},

        // ---- not a scene at all: loading fails and nothing is made ----
        {"invalid JSON",
         R"({"objects": [{"name": "Tank" )",
         LogLevel::Error,
         {"broken.json", "JSON"},
         [](Scene& s) { EXPECT_EQ(s.nodeCount(), 0u); },
         false},
        {"number too large for a double",
         R"({"objects": [{"name": "Tank", "position": [1e400, 0, 0]}]})",
         LogLevel::Error,
         {"broken.json", "JSON"},
         [](Scene& s) { EXPECT_EQ(s.nodeCount(), 0u); },
         false},
        {"empty text",
         "",
         LogLevel::Error,
         {"broken.json"},
         [](Scene& s) { EXPECT_EQ(s.nodeCount(), 0u); },
         false},
        {"array at the top",
         R"([{"name": "Tank"}])",
         LogLevel::Error,
         {"broken.json", "objects"},
         [](Scene& s) { EXPECT_EQ(s.nodeCount(), 0u); },
         false},
        // ---- limits that a real level never reaches ----
        {"objects nested 30000 deep",
         nestedFile(30000),
         LogLevel::Error,
         {"broken.json", "deeper than 100 levels", "skipped"},
         [](Scene& s) { EXPECT_EQ(s.nodeCount(), 100u); }},
        {"objects not an array",
         R"({"objects": {"name": "Tank"}})",
         LogLevel::Error,
         {"broken.json", "objects"},
         [](Scene& s) { EXPECT_EQ(s.nodeCount(), 0u); },
         false},
    };
}

// Runs every row through the same steps: load the text, make the creation calls, compare the log,
// check the scene and run one frame. The rows share one asset folder, which holds the assets that
// some of them need to be present but unusable.
TEST(DataLoaderErrors, EachBrokenInputIsReportedAndTheRestStillLoads) {
    TempAssets assets;
    // A readable file with one top object too many for a template, used by the row whose Prefab is
    // "Two_Tops".
    assets.write("templates/Two_Tops.json", R"({"objects": [{"name": "First"}, {"name": "Second"}]})");
    // A valid template just outside the templates folder: a name must not reach it.
    assets.write("escape.json", R"({"objects": [{"name": "Escaped"}]})");
    // Two vertices can only be named by the indices 0 and 1, so the index 2 points past the end of
    // the list.
    assets.write("meshes/bad.json", R"({"vertices": [[0, 0, 0], [1, 0, 0]], "indices": [0, 1, 2]})");
    // Messages about an asset file are recognised by this folder in their text.
    const std::string root = assets.root().string();

    for (const Broken& c : brokenInputs()) {
        // Adds the row's title to every failure below, since all rows fail on the same source
        // lines.
        SCOPED_TRACE(c.title);
        // A new runtime for each row gives it an empty log, so a message from one row can't
        // satisfy the next.
        auto rt = makeRuntime(assets.root());
        Scene& scene = rt->newScene("Broken");
        // "broken.json" is only the name to use in messages; the content comes from the row's
        // text, and no file of that name is written to the folder.
        const bool loaded = SceneLoader(rt->assets()).loadTextInto(scene, c.text, "broken.json");
        // loadTextInto leaves the creation calls to its caller. They run before the log is read,
        // so messages they cause are checked as well. After a failed load this runs on an empty
        // scene.
        scene.createPending();
        const std::string log = dumpLog(rt->log());

        // These are EXPECTs, not ASSERTs, so one bad row doesn't hide the results of the rows
        // after it.
        EXPECT_EQ(loaded, c.loads) << log;
        // All pieces must be in a single message at the row's level; having them spread over
        // several lines does not count.
        EXPECT_NE(findLine(rt->log(), c.level, c.mentions), nullptr) << log;
        // An unknown name must not cause an error as well. Error rows have no such limit, as one
        // problem may bring further messages.
        if (c.level == LogLevel::Warning) {
            EXPECT_EQ(countLines(rt->log(), LogLevel::Error), 0) << log;
        }
        // Every message names a file: the scene, or the asset file that is at fault.
        for (const LogLine& line : rt->log().lines()) {
            // Relies on the levels being ordered by severity: whatever is below a warning may
            // leave out the file name.
            if (line.level < LogLevel::Warning) continue;
            EXPECT_TRUE(line.text.find("broken.json") != std::string::npos ||
                        line.text.find(root) != std::string::npos)
                << line.text;
        }
        // An empty std::function throws when called, so a row without a check is skipped here.
        if (c.check) c.check(scene);
        // The game goes on with what loaded.
        rt->frame(1.0f / 60.0f);
    }
}

} // namespace
