// Object templates: loaded once and shared by name, never run themselves, copied into a scene with their
// creation calls done and their inner references pointing inside the copy.

#include "DataTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace DataTest;

// The unnamed namespace keeps this helper local to the file, so another test file can have one of
// the same name.
Node& child(Node& n, std::size_t i) {
    return n.transform().child(i)->node();
}

// Holding on to `first` while its file is overwritten shows both sides: the lookup gives the same
// object, and its content stays as it was loaded.
TEST(DataTemplates, AreLoadedOnceAndSharedByName) {
    TempAssets assets;
    assets.write("templates/Crate.json", R"({"objects": [{"name": "Crate", "layer": 3}]})");
    auto rt = makeRuntime(assets.root());

    const auto first = rt->assets().find<Template>("Crate");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "Crate");
    // The file is not read again: a broken file now changes nothing.
    assets.write("templates/Crate.json", "{ broken");
    // The same address and, below, no error: reading the broken text again would have failed and
    // left a message.
    EXPECT_EQ(rt->assets().find<Template>("Crate"), first);
    EXPECT_EQ(countLines(rt->log(), LogLevel::Error), 0) << dumpLog(rt->log());
    ASSERT_NE(first->root(), nullptr);
    EXPECT_EQ(first->root()->layer(), 3);
}

// A refusal leaves two messages: one names the template's file and the reason, the other names who
// asked and for what. With only the first, the data that holds the reference would be hard to
// find.
TEST(DataTemplates, RefusedTemplatesNameTheirFileAndAreTriedAgainLater) {
    TempAssets assets;
    assets.write("templates/Pair.json", R"({"objects": [{"name": "Left"}, {"name": "Right"}]})");
    assets.write("templates/None.json", R"({"objects": []})");
    assets.write("templates/Number.json", R"({"objects": [5]})"); // one entry, but no object to copy
    auto rt = makeRuntime(assets.root());

    for (const char* name : {"Pair", "None", "Number"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the messages found below belong to this lookup.
        rt->log().clearLines();
        // The second argument says who asks; its text is repeated in the error message.
        EXPECT_EQ(rt->assets().find<Template>(name, "spawner.json: object 'Gate'"), nullptr);
        EXPECT_NE(findLine(rt->log(), LogLevel::Error, {std::string(name) + ".json", "one top object"}),
                  nullptr)
            << dumpLog(rt->log());
        EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"spawner.json: object 'Gate'", name}), nullptr)
            << dumpLog(rt->log());
    }

    rt->log().clearLines();
    EXPECT_EQ(rt->assets().find<Template>("Missing", "spawner.json: object 'Gate'"), nullptr);
    EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"spawner.json: object 'Gate'", "Missing"}), nullptr)
        << dumpLog(rt->log());
    // Names that are not plain paths inside the templates folder are refused: an empty one, a step
    // to the parent, a leading or trailing slash, a backslash. "../templates/Pair" is refused even
    // though it would lead back to an existing file.
    for (const char* name : {"", "../templates/Pair", "/Pair", "Pair/", "a\\Pair"}) {
        SCOPED_TRACE(name);
        rt->log().clearLines();
        EXPECT_EQ(rt->assets().find<Template>(name, "spawner.json"), nullptr);
        EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"spawner.json"}), nullptr) << dumpLog(rt->log());
    }

    // A refusal is not remembered: once the file is fixed it loads.
    assets.write("templates/Pair.json", R"({"objects": [{"name": "Both"}]})");
    // Asked of the same runtime that refused the name above, so the lookup must have read the file
    // again. Only successful loads are kept.
    const auto fixed = rt->assets().find<Template>("Pair");
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->root()->name(), "Both");
}

TEST(DataTemplates, TheirOwnComponentsNeverGetEngineCalls) {
    auto rt = makeRuntime(OAKRUN_TEST_DATA_DIR);
    rt->newScene("Field");
    const auto kit = rt->assets().find<Template>("Turret_Kit");
    ASSERT_NE(kit, nullptr);
    // Several frames, so that calls which come later than the first frame would show up too.
    for (int i = 0; i < 3; ++i)
        rt->frame(0.02f);

    EXPECT_TRUE(creationJournal().empty());
    auto* probe = kit->root()->get<Loader_Probe_CS>();
    ASSERT_NE(probe, nullptr);
    // Both counters are still zero although the frames ran: a template lies outside the scene, and
    // its components are only a pattern for copies.
    EXPECT_EQ(probe->begins, 0);
    EXPECT_EQ(probe->frames, 0);
    // They hold their loaded values, references resolved within the template.
    EXPECT_EQ(probe->Label, "kit_turret");
    // The reference points at the template's own child, the one a copy has to replace with its
    // own.
    EXPECT_EQ(probe->Target.get(), &child(*kit->root(), 0));
}

TEST(DataTemplates, ACopyIsCreatedBeforeCopyReturnsWithReferencesInsideTheCopy) {
    auto rt = makeRuntime(OAKRUN_TEST_DATA_DIR);
    Scene& scene = rt->newScene("Field");
    const auto kit = rt->assets().find<Template>("Turret_Kit");
    ASSERT_NE(kit, nullptr);
    Node& kitRoot = *kit->root();
    Node& kitBarrel = child(kitRoot, 0);

    // The journal is read right after this call and without createPending(), so copy() itself must
    // have made the creation calls. It is read before the second copy, which would add its own
    // entries.
    Node& a = scene.copy(kitRoot, Vec3{10, 0, 5}, Quat::fromEuler(0, 90, 0));
    EXPECT_EQ(creationJournal(), (std::vector<std::string>{"kit_turret saw Partner=kit_barrel:7",
                                                           "kit_barrel saw Partner=kit_turret:5"}));
    // A second copy shows that references stay within each one; with a single copy, a mix-up
    // between copies could not be seen.
    Node& b = scene.copy(kitRoot, Vec3{-10, 0, 0}, Quat::identity());

    EXPECT_TRUE(approxEqual(a.transform().position(), Vec3{10, 0, 5}));
    EXPECT_EQ(a.layer(), 9);
    for (Node* copy : {&a, &b}) {
        SCOPED_TRACE(copy == &a ? "first copy" : "second copy");
        ASSERT_EQ(copy->transform().childCount(), 1u);
        Node& barrel = child(*copy, 0);
        auto* turretProbe = copy->get<Loader_Probe_CS>();
        auto* barrelProbe = barrel.get<Loader_Probe_CS>();
        ASSERT_NE(turretProbe, nullptr);
        ASSERT_NE(barrelProbe, nullptr);
        EXPECT_EQ(&copy->scene(), &scene);
        // Must be this copy's barrel and not the template's: a reference copied as it stands would
        // still point at kitBarrel.
        EXPECT_EQ(turretProbe->Target.get(), &barrel);
        EXPECT_EQ(turretProbe->Partner.get(), barrelProbe);
        EXPECT_EQ(barrelProbe->Partner.get(), turretProbe);
        EXPECT_EQ(turretProbe->Wheel.Hub.get(), copy); // inside a record
        ASSERT_EQ(turretProbe->Targets.size(), 2u);    // inside an array
        EXPECT_EQ(turretProbe->Targets[0].get(), &barrel);
        EXPECT_EQ(turretProbe->Targets[1].get(), copy);
        EXPECT_EQ(turretProbe->Prefab, rt->assets().find<Template>("Shell")); // assets are shared, not copied
        // The disabled flag is copied along with the fields.
        EXPECT_FALSE(barrelProbe->enabled());
    }
    // The template itself is untouched.
    auto* kitProbe = kitRoot.get<Loader_Probe_CS>();
    // Making copies must not redirect the template's own references, or later copies would start
    // from wrong ones.
    EXPECT_EQ(kitProbe->Target.get(), &kitBarrel);
    EXPECT_EQ(kitProbe->Partner.get(), kitBarrel.get<Loader_Probe_CS>());

    // Copies run like any other object; the template still does not.
    rt->frame(0.02f);
    // Exactly one begin call after one frame, although the creation call was already made by
    // copy().
    EXPECT_EQ(a.get<Loader_Probe_CS>()->begins, 1);
    EXPECT_GT(a.get<Loader_Probe_CS>()->frames, 0);
    EXPECT_EQ(child(a, 0).get<Loader_Probe_CS>()->begins, 0); // disabled in the template, so in the copy
    EXPECT_EQ(kitProbe->begins, 0);
    EXPECT_EQ(kitProbe->frames, 0);
}

// The Loops template names itself in its Prefab field. If each such reference started a new load,
// loading would never end, so the field has to receive the very template that is being loaded.
TEST(DataTemplates, ATemplateThatRefersToItselfLoadsOnce) {
    auto rt = makeRuntime(OAKRUN_TEST_DATA_DIR);
    Scene& scene = rt->newScene("Field");

    const auto loop = rt->assets().find<Template>("Loops");
    ASSERT_NE(loop, nullptr);
    auto* probe = loop->root()->get<Loader_Probe_CS>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Prefab, loop);
    // A copy can copy itself again, as a spawner would.
    Node& first = scene.copy(*loop->root());
    // The copy still refers to the template and not to itself: assets are left as they are when
    // references are redirected into a copy.
    const TemplateRef again = first.get<Loader_Probe_CS>()->Prefab;
    ASSERT_EQ(again, loop);
    Node& second = scene.copy(*again->root());
    EXPECT_EQ(second.get<Loader_Probe_CS>()->Prefab, loop);

    // Two templates that refer to each other.
    const auto ping = rt->assets().find<Template>("Ping");
    ASSERT_NE(ping, nullptr);
    // Ping already refers to Pong, so this lookup must give the same object that Ping's field
    // holds.
    const auto pong = rt->assets().find<Template>("Pong");
    ASSERT_NE(pong, nullptr);
    // Together with the next line this closes the circle: each field holds the same pointer that a
    // lookup by name gives, so neither template was loaded a second time for the other.
    EXPECT_EQ(ping->root()->get<Loader_Probe_CS>()->Prefab, pong);
    EXPECT_EQ(pong->root()->get<Loader_Probe_CS>()->Prefab, ping);
    EXPECT_EQ(countLines(rt->log(), LogLevel::Error), 0) << dumpLog(rt->log());
}

} // namespace
