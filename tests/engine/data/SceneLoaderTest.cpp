// A scene file builds the object tree and fills every kind of field; creation calls wait for the whole file.

#include "DataTestSupport.h"
#include "engine/render/Drawable.h"
#include "engine/render/MeshHolder.h"

#include <gtest/gtest.h>

namespace {

using namespace DataTest;

// Children are numbered in file order from 0. The index is passed on unchecked, so a test asserts
// childCount() first where the count itself is in question.
Node& child(Node& n, std::size_t i) {
    return n.transform().child(i)->node();
}

// Loads the All_Kinds scene anew for each test, so a test may change what it likes without
// affecting the others. The tests reach objects by their position in the file: reordering objects
// or components there breaks them even if the content stays the same.
class DataAllKindsScene : public ::testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test's body, so the bodies can use `scene`
    // and `tank` without checking them for null.
    void SetUp() override {
        rt = makeRuntime(OAKRUN_TEST_DATA_DIR);
        // loadScene, unlike loadTextInto, also sees to the creation calls: the creation journal is
        // already filled when a test's body starts.
        ASSERT_TRUE(rt->loadScene("All_Kinds")) << dumpLog(rt->log());
        scene = rt->scene();
        ASSERT_EQ(scene->roots().size(), 2u);
        tank = &scene->roots()[0]->node();
    }
    // Has to stay alive for the whole test: the two pointers below are obtained through it and own
    // nothing.
    std::unique_ptr<Runtime> rt;
    Scene* scene = nullptr;
    Node* tank = nullptr;
};

TEST_F(DataAllKindsScene, LoadsWithoutAnyMessage) {
    // Both levels are counted, because a misspelled name in the data gives only a warning and the
    // load still succeeds.
    EXPECT_EQ(countLines(rt->log(), LogLevel::Warning), 0) << dumpLog(rt->log());
    EXPECT_EQ(countLines(rt->log(), LogLevel::Error), 0) << dumpLog(rt->log());
    EXPECT_EQ(scene->name(), "All_Kinds");
    EXPECT_EQ(scene->buildIndex(), 0);
}

TEST_F(DataAllKindsScene, BuildsTheTreeWithNamesFlagsAndPlacements) {
    EXPECT_EQ(tank->name(), "Tank");
    EXPECT_EQ(tank->tag(), "Player");
    EXPECT_EQ(tank->layer(), 11);
    EXPECT_TRUE(approxEqual(tank->transform().localPosition(), Vec3{1, 2, 3}));
    // Degrees, not radians: a yaw of 90 turns forward to the right.
    EXPECT_TRUE(approxEqual(tank->transform().localRotation(), Quat::fromEuler(0, 90, 0)));
    // Checks the meaning of the angle, not just its conversion. Read as radians, 90 would turn (0,
    // 0, 1) to about (0.89, 0, -0.45). The tolerance allows for rounding in the sine and cosine.
    EXPECT_TRUE(approxEqual(tank->transform().localRotation() * Vec3{0, 0, 1}, Vec3{1, 0, 0}, 1e-4f));
    EXPECT_TRUE(approxEqual(tank->transform().localScale(), Vec3{2, 2, 2}));

    // Children keep the file's order; unset fields keep the object defaults.
    ASSERT_EQ(tank->transform().childCount(), 3u);
    EXPECT_EQ(child(*tank, 0).name(), "Left_Hub");
    EXPECT_EQ(child(*tank, 1).name(), "Turret");
    EXPECT_EQ(child(*tank, 2).name(), "Right_Hub");
    // Left_Hub stands for an object that leaves out its optional keys. Its values are compared
    // exactly, since defaults involve no calculation.
    Node& hub = child(*tank, 0);
    EXPECT_EQ(hub.tag(), "Untagged");
    EXPECT_EQ(hub.layer(), 0);
    EXPECT_TRUE(hub.activeSelf());
    EXPECT_EQ(hub.transform().localPosition(), (Vec3{0, 0, 0}));
    EXPECT_EQ(hub.transform().localScale(), (Vec3{1, 1, 1}));

    Node& turret = child(*tank, 1);
    EXPECT_EQ(turret.layer(), 12);
    // The object's own flag, as read from the file; the barrel below shows how it affects
    // children.
    EXPECT_FALSE(turret.activeSelf());
    ASSERT_EQ(turret.transform().childCount(), 1u);
    Node& barrel = child(turret, 0);
    // The path joins the names from the top object down with slashes, the same form the loader's
    // messages use to say where a problem is.
    EXPECT_EQ(barrel.path(), "Tank/Turret/Barrel");
    // The barrel's own flag stays true: being inactive is not written into the children but worked
    // out from the parents.
    EXPECT_TRUE(barrel.activeSelf());
    EXPECT_FALSE(barrel.activeInHierarchy()); // under the inactive turret
    EXPECT_TRUE(approxEqual(barrel.transform().localPosition(), Vec3{0, 0, 1.5f}));

    EXPECT_EQ(scene->roots()[1]->node().name(), "Ground");
}

TEST_F(DataAllKindsScene, AttachesComponentsInFileOrderWithTheirEnabledFlags) {
    // The list must hold the components in file order, since the other tests pick them by index
    // and cast them without a check.
    const auto& list = tank->components();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->classInfo().name(), "Loader_Probe_CS");
    EXPECT_EQ(list[1]->classInfo().name(), "Loader_Other_CS");
    // The entry reports its own class and not the probe class it derives from, so the loader made
    // the subclass itself.
    EXPECT_EQ(list[2]->classInfo().name(), "Loader_Probe_Sub_CS");
    EXPECT_TRUE(list[0]->enabled());
    // Only the middle component is disabled, so a flag applied to the wrong neighbour would show.
    EXPECT_FALSE(list[1]->enabled());
    EXPECT_TRUE(list[2]->enabled());
}

TEST_F(DataAllKindsScene, FillsValueFields) {
    // The cast is unchecked and holds only because the first component in the file is the probe.
    auto& p = static_cast<Loader_Probe_CS&>(*tank->components()[0]);
    EXPECT_FLOAT_EQ(p.Speed, 12.5f);
    EXPECT_EQ(p.Count, -4);
    EXPECT_TRUE(p.Flag);
    EXPECT_EQ(p.Label, "main");
    EXPECT_TRUE(approxEqual(p.Aim, Vec2{0.25f, 0.75f}));
    EXPECT_TRUE(approxEqual(p.Offset, Vec3{4, 5, 6}));
    EXPECT_TRUE(approxEqual(p.Turn, Quat::fromEuler(0, 90, 0)));
    // The channels are compared one by one with a tolerance, because 0.1, 0.2 and 0.3 have no
    // exact binary form. The Steps values further down are exact in a float, so a plain comparison
    // is enough there.
    EXPECT_FLOAT_EQ(p.Tint.r, 0.1f);
    EXPECT_FLOAT_EQ(p.Tint.g, 0.2f);
    EXPECT_FLOAT_EQ(p.Tint.b, 0.3f);
    EXPECT_FLOAT_EQ(p.Tint.a, 1.0f); // three numbers: opaque
    EXPECT_EQ(p.Steps, (std::vector<float>{0.5f, 1.5f, 2.5f}));
    EXPECT_EQ(p.Kind, Loader_Probe_CS::Mode::C);

    // A record keeps the defaults of the fields it does not list.
    EXPECT_FLOAT_EQ(p.Wheel.Radius, 0.45f);
    // 6 is the default of the record, while the Radius above it comes from the file.
    EXPECT_EQ(p.Wheel.Count, 6);
    ASSERT_EQ(p.Wheels.size(), 2u);
    EXPECT_FLOAT_EQ(p.Wheels[0].Radius, 0.4f);
    EXPECT_EQ(p.Wheels[0].Count, 2);
    EXPECT_FLOAT_EQ(p.Wheels[1].Radius, 0.3f);
    EXPECT_EQ(p.Wheels[1].Count, 9);

    // Keys of two numbers have flat tangents.
    ASSERT_EQ(p.Motion.size(), 2u);
    EXPECT_FLOAT_EQ(p.Motion.keys()[0].value, 0);
    EXPECT_FLOAT_EQ(p.Motion.keys()[0].outTangent, 0);
    EXPECT_FLOAT_EQ(p.Motion.keys()[1].time, 1);
    EXPECT_FLOAT_EQ(p.Motion.keys()[1].value, 10);
    // The second key brings its own tangents. The two values differ, so swapping the incoming and
    // the outgoing one would be noticed.
    EXPECT_FLOAT_EQ(p.Motion.keys()[1].inTangent, 2);
    EXPECT_FLOAT_EQ(p.Motion.keys()[1].outTangent, 3);

    // The third component is of the subclass, so the cast to its base class is valid, and the
    // fields inherited from the base are filled as well.
    auto& second = static_cast<Loader_Probe_CS&>(*tank->components()[2]);
    EXPECT_EQ(second.Label, "second");
    // The alpha of 0.5 comes from the file, in contrast to the three-number colour above.
    EXPECT_EQ(second.Tint, (Color{1, 0, 0, 0.5f}));
    EXPECT_FLOAT_EQ(second.Speed, 7); // untouched fields keep the class defaults
    EXPECT_EQ(second.Steps, (std::vector<float>{1, 2}));
}

TEST_F(DataAllKindsScene, ResolvesObjectAndComponentReferencesById) {
    auto& main = static_cast<Loader_Probe_CS&>(*tank->components()[0]);
    Node& leftHub = child(*tank, 0);
    Node& turret = child(*tank, 1);
    Node& rightHub = child(*tank, 2);
    Node& barrel = child(turret, 0);

    // References are compared by address: they must point at the very objects in the tree, not at
    // equal ones.
    EXPECT_EQ(main.Target.get(), &turret);
    // References inside records and arrays resolve too.
    EXPECT_EQ(main.Wheel.Hub.get(), &leftHub);
    // The first record has no hub. It stays empty and does not take the hub of the second one.
    EXPECT_FALSE(main.Wheels[0].Hub);
    EXPECT_EQ(main.Wheels[1].Hub.get(), &rightHub);
    ASSERT_EQ(main.Targets.size(), 3u);
    EXPECT_EQ(main.Targets[0].get(), &leftHub);
    EXPECT_EQ(main.Targets[1].get(), &rightHub);
    // An object may be listed in a field of its own component.
    EXPECT_EQ(main.Targets[2].get(), tank);

    // The turret is inactive, yet its components can be found and referred to.
    auto* turretProbe = turret.get<Loader_Probe_CS>();
    auto* barrelProbe = barrel.get<Loader_Probe_CS>();
    ASSERT_NE(turretProbe, nullptr);
    ASSERT_NE(barrelProbe, nullptr);
    // By component id, also pointing at an object that comes later in the file.
    EXPECT_EQ(main.Partner.get(), turretProbe);
    // By object id: that object's first component of the field's class, not a later subclass one.
    EXPECT_EQ(turretProbe->Partner.get(), &main);
    // A subclass component satisfies a reference to its base class; it may point at itself.
    EXPECT_EQ(barrelProbe->Partner.get(), barrelProbe);
    auto& other = static_cast<Loader_Other_CS&>(*tank->components()[1]);
    // A disabled component has its references resolved too, and several fields may point at the
    // same component, here this one and main's Partner.
    EXPECT_EQ(other.Probe.get(), turretProbe);
}

TEST_F(DataAllKindsScene, FindsTemplateMeshAndMaterialAssetsByName) {
    auto& main = static_cast<Loader_Probe_CS&>(*tank->components()[0]);
    ASSERT_NE(main.Prefab, nullptr);
    EXPECT_EQ(main.Prefab->name(), "Shell");
    // The same pointer, not an equal template: looking a name up again gives the object that the
    // field already holds.
    EXPECT_EQ(main.Prefab, rt->assets().find<Template>("Shell"));
    ASSERT_NE(main.Prefab->root(), nullptr);
    EXPECT_EQ(main.Prefab->root()->name(), "Shell");

    ASSERT_NE(main.Shape, nullptr);
    EXPECT_EQ(main.Shape->vertices.size(), 4u);
    EXPECT_EQ(main.Shape->uv.size(), 4u);
    // Four corners make two triangles, 0-1-2 and 0-2-3, which share the edge from 0 to 2.
    EXPECT_EQ(main.Shape->indices, (std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}));
    EXPECT_TRUE(approxEqual(main.Shape->bounds().size(), Vec3{1, 1, 2}));

    ASSERT_NE(main.Paint, nullptr);
    EXPECT_FLOAT_EQ(main.Paint->color.b, 0.6f);
    EXPECT_FLOAT_EQ(main.Paint->color.a, 1.0f);
    // A material leads on to another asset, its texture, which has to be there once the material
    // is.
    ASSERT_NE(main.Paint->mainTexture, nullptr);
    EXPECT_EQ(main.Paint->mainTexture->name, "camo");

    // Engine components read the same assets, shared by name.
    Node& ground = scene->roots()[1]->node();
    auto* holder = ground.get<MeshHolder>();
    auto* drawable = ground.get<Drawable>();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(drawable, nullptr);
    // Compared as pointers: the ground's mesh holder and the probe's field name the same mesh and
    // must share one copy of it.
    EXPECT_EQ(holder->mesh, main.Shape);
    // Naming one material twice gives two slots; duplicates are not merged.
    ASSERT_EQ(drawable->materials.size(), 2u);
    EXPECT_EQ(drawable->materials[0], main.Paint);
    EXPECT_EQ(drawable->materials[1], main.Paint);
    EXPECT_FALSE(drawable->castShadows);
}

// An entry holds the probe's Label and, if it has a Partner, the partner's Label and Speed as a
// whole number: main's 12.5 shows as 12. A partner that was not filled yet would show its defaults
// instead, so the entries prove that all fields were set before the first call.
TEST_F(DataAllKindsScene, CreationCallsRunInFileOrderAfterTheWholeFileIsBuilt) {
    // The first probe's Partner is defined further down the file; its fields are already set when the first
    // probe's creation call runs. Inactive objects get their creation calls too.
    EXPECT_EQ(creationJournal(),
              (std::vector<std::string>{"main saw Partner=turret:3", "second", "turret saw Partner=main:12",
                                        "barrel saw Partner=barrel:7"}));
}

// Loading from text is only the first half of the work: fields and references are done when it
// returns, but no creation call has run. The caller has to follow up with createPending().
TEST(DataSceneLoader, TextLoadLeavesCreationCallsToTheCaller) {
    auto rt = makeRuntime(OAKRUN_TEST_DATA_DIR);
    Scene& scene = rt->newScene("Text");
    const char* text = R"({"objects": [
        {"name": "A", "components": [{"class": "Loader_Probe_CS", "fields": {"Label": "a", "Partner": "b"}}]},
        {"name": "B", "id": "b", "components": [{"class": "Loader_Probe_CS", "fields": {"Label": "b", "Speed": 9}}]}
    ]})";
    ASSERT_TRUE(SceneLoader(rt->assets()).loadTextInto(scene, text, "text.json"));
    // Still empty after a successful load, so the entries below can only come from
    // createPending().
    EXPECT_TRUE(creationJournal().empty());
    scene.createPending();
    // A comes first in the file but already sees B's Speed of 9, so the reference to the later
    // object and that object's fields were in place before A's call.
    EXPECT_EQ(creationJournal(), (std::vector<std::string>{"a saw Partner=b:9", "b"}));
    EXPECT_EQ(countLines(rt->log(), LogLevel::Error), 0) << dumpLog(rt->log());
}

// A null and an empty string both mean "no reference". They differ from an id that can't be found,
// which is an error, so neither may leave a message.
TEST(DataSceneLoader, NullOrEmptyReferencesStayEmptyWithoutMessages) {
    auto rt = makeRuntime(OAKRUN_TEST_DATA_DIR);
    Scene& scene = rt->newScene("Text");
    const char* text = R"({"objects": [{"name": "A", "components": [
        {"class": "Loader_Probe_CS", "fields": {"Target": null, "Partner": "", "Prefab": null, "Shape": "",
                                                "Targets": [], "Steps": []}}]}]})";
    ASSERT_TRUE(SceneLoader(rt->assets()).loadTextInto(scene, text, "text.json"));
    // The probe can be read without createPending(), because fields are filled during the load.
    auto* p = scene.find("A")->get<Loader_Probe_CS>();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->Target);
    EXPECT_FALSE(p->Partner);
    EXPECT_EQ(p->Prefab, nullptr);
    EXPECT_EQ(p->Shape, nullptr);
    EXPECT_TRUE(p->Steps.empty()); // an empty array replaces a non-empty default
    EXPECT_EQ(countLines(rt->log(), LogLevel::Error), 0) << dumpLog(rt->log());
    EXPECT_EQ(countLines(rt->log(), LogLevel::Warning), 0) << dumpLog(rt->log());
}

} // namespace
