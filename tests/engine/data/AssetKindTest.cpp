// The asset library's table of kinds: each asset type is made by the kind its layer registers, cached by
// name; unknown kinds, kinds registered twice and makers that fail are errors that leave nothing behind;
// scene files reach every kind through the fields' types.

#include "DataTestSupport.h"
#include "engine/audio/SoundClip.h"
#include "engine/data/RecordJson.h"

#include <gtest/gtest.h>

namespace {

using namespace DataTest;

// Only declared where the probe registers its fields: an asset field needs no more of its type.
struct Gadget;
struct Unregistered;

class Asset_Probe_CS : public Component {
    OAKRUN_COMPONENT(Asset_Probe_CS, Component)
public:
    std::shared_ptr<Gadget> Part;
    std::vector<std::shared_ptr<Gadget>> Parts;
    std::shared_ptr<Unregistered> Stray;

    static void describe(ClassBuilder<Asset_Probe_CS>& c) {
        c.field("Part", &Asset_Probe_CS::Part)
            .field("Parts", &Asset_Probe_CS::Parts)
            .field("Stray", &Asset_Probe_CS::Stray);
    }
};

struct Gadget {
    std::string name;
};
struct Unregistered {};

struct Gadget_Record {
    int Count = 1;
    std::shared_ptr<Gadget> Part;
    static void describe(RecordBuilder<Gadget_Record>& r) {
        r.field("Count", &Gadget_Record::Count).field("Part", &Gadget_Record::Part);
    }
};

// A "gadget" kind that writes down every name and context it is asked for; names starting with "bad" fail.
struct Gadget_Maker {
    std::vector<std::string> asked;
    std::vector<std::string> contexts;

    AssetLibrary::Maker<Gadget> maker() {
        return [this](AssetLibrary& assets, const std::string& name, std::string_view context) {
            asked.push_back(name);
            contexts.emplace_back(context);
            if (name.rfind("bad", 0) == 0) {
                // Added before it fails, as a template is while it is read: the library drops it.
                assets.add<Gadget>(name, std::make_shared<Gadget>(Gadget{name}));
                assets.log().error(std::string(context) + ": gadget '" + name + "' is broken.");
                return std::shared_ptr<Gadget>();
            }
            return std::make_shared<Gadget>(Gadget{name});
        };
    }
};

std::unique_ptr<Runtime> makeAssetRuntime(const std::filesystem::path& root) {
    auto rt = std::make_unique<Runtime>(RuntimeSettings{root, 1},
                                        [](ComponentRegistry& r) { r.add<Asset_Probe_CS>(); });
    rt->log().setCapture(true);
    rt->log().setPrinting(false);
    return rt;
}

TEST(DataAssetKinds, AKindMakesEachValidNameOnceAndKeepsWhatIsAdded) {
    TempAssets folder;
    auto rt = makeAssetRuntime(folder.root());
    AssetLibrary& assets = rt->assets();
    Gadget_Maker gadgets;
    assets.addKind<Gadget>("gadget", gadgets.maker());

    const std::shared_ptr<Gadget> a = assets.find<Gadget>("a", "level.json");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->name, "a");
    EXPECT_EQ(assets.find<Gadget>("a"), a);
    EXPECT_NE(assets.find<Gadget>("b"), a);
    EXPECT_EQ(gadgets.asked, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(gadgets.contexts.front(), "level.json");

    // Added in code: found without the maker, and a second add replaces the first.
    auto made = std::make_shared<Gadget>(Gadget{"made in code"});
    assets.add<Gadget>("made", std::make_shared<Gadget>());
    assets.add<Gadget>("made", made);
    EXPECT_EQ(assets.find<Gadget>("made"), made);

    // Invalid names never reach the maker; the message names the kind.
    EXPECT_EQ(assets.find<Gadget>("../a", "level.json"), nullptr);
    EXPECT_EQ(gadgets.asked.size(), 2u);
    EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"level.json: '../a' is not a valid gadget name."}),
              nullptr)
        << dumpLog(rt->log());
    EXPECT_EQ(countLines(rt->log(), LogLevel::Error), 1) << dumpLog(rt->log());
}

TEST(DataAssetKinds, AMakerThatFailsLeavesNothingCachedAndIsAskedAgain) {
    TempAssets folder;
    auto rt = makeAssetRuntime(folder.root());
    Gadget_Maker gadgets;
    rt->assets().addKind<Gadget>("gadget", gadgets.maker());

    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        rt->log().clearLines();
        EXPECT_EQ(rt->assets().find<Gadget>("bad_one", "spawner.json"), nullptr);
        EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"spawner.json", "'bad_one' is broken"}), nullptr)
            << dumpLog(rt->log());
    }
    EXPECT_EQ(gadgets.asked, (std::vector<std::string>{"bad_one", "bad_one"}));
}

TEST(DataAssetKinds, UnknownKindsAndKindsRegisteredTwiceAreErrors) {
    TempAssets folder;
    auto rt = makeAssetRuntime(folder.root());
    AssetLibrary& assets = rt->assets();

    // The runtime's layers have registered the engine's kinds.
    EXPECT_EQ(assets.kindName(assetTag<Template>()), "template");
    EXPECT_EQ(assets.kindName(assetTag<Mesh>()), "mesh");
    EXPECT_EQ(assets.kindName(assetTag<Material>()), "material");
    EXPECT_EQ(assets.kindName(assetTag<Texture>()), "texture");
    EXPECT_EQ(assets.kindName(assetTag<SoundClip>()), "sound clip");

    EXPECT_FALSE(assets.hasKind(assetTag<Unregistered>()));
    EXPECT_EQ(assets.kindName(assetTag<Unregistered>()), "asset");
    assets.add<Unregistered>("x", std::make_shared<Unregistered>());
    EXPECT_EQ(assets.find<Unregistered>("x", "menu.json"), nullptr);
    EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"'x' is not added", "no asset kind"}), nullptr)
        << dumpLog(rt->log());
    EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"menu.json: 'x' cannot be loaded", "no asset kind"}),
              nullptr)
        << dumpLog(rt->log());

    Gadget_Maker first, second;
    assets.addKind<Gadget>("gadget", first.maker());
    rt->log().clearLines();
    assets.addKind<Gadget>("widget", second.maker());
    EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"'widget' is registered twice", "'gadget'"}), nullptr)
        << dumpLog(rt->log());
    EXPECT_EQ(assets.kindName(assetTag<Gadget>()), "gadget");
    EXPECT_NE(assets.find<Gadget>("a"), nullptr);
    EXPECT_EQ(first.asked.size(), 1u);
    EXPECT_TRUE(second.asked.empty());
}

TEST(DataAssetKinds, SceneFilesFillAssetFieldsThroughTheKindOfTheFieldsType) {
    TempAssets folder;
    auto rt = makeAssetRuntime(folder.root());
    Gadget_Maker gadgets;
    rt->assets().addKind<Gadget>("gadget", gadgets.maker());
    Scene& scene = rt->newScene("Assets");
    SceneLoader loader(rt->assets());
    ASSERT_TRUE(loader.loadTextInto(scene, R"({"objects": [
        {"name": "Kit", "components": [{"class": "Asset_Probe_CS",
            "fields": {"Part": "a", "Parts": ["a", null, "b"], "Stray": "x"}}]},
        {"name": "Wrong", "components": [{"class": "Asset_Probe_CS", "fields": {"Part": 5, "Parts": [true]}}]}
    ]})",
                                    "kit.json"));

    const auto* kit = scene.find("Kit")->get<Asset_Probe_CS>();
    EXPECT_EQ(kit->Part, rt->assets().find<Gadget>("a"));
    ASSERT_EQ(kit->Parts.size(), 3u);
    EXPECT_EQ(kit->Parts[0], kit->Part);
    EXPECT_EQ(kit->Parts[1], nullptr);
    ASSERT_NE(kit->Parts[2], nullptr);
    EXPECT_EQ(kit->Parts[2]->name, "b");
    EXPECT_EQ(gadgets.contexts.front(), "kit.json: object 'Kit', component 'Asset_Probe_CS', field 'Part'");

    // A type without a kind: the field stays empty and the error names it.
    EXPECT_EQ(kit->Stray, nullptr);
    EXPECT_NE(
        findLine(rt->log(), LogLevel::Error,
                 {"kit.json: object 'Kit', component 'Asset_Probe_CS', field 'Stray': 'x' cannot be loaded",
                  "no asset kind"}),
        nullptr)
        << dumpLog(rt->log());

    // Values that are not names are refused with the kind's name.
    const auto* wrong = scene.find("Wrong")->get<Asset_Probe_CS>();
    EXPECT_EQ(wrong->Part, nullptr);
    EXPECT_TRUE(wrong->Parts.empty());
    EXPECT_NE(findLine(rt->log(), LogLevel::Error,
                       {"object 'Wrong'", "field 'Part'",
                        "expected a name or an id (or null), got an integer (gadget)"}),
              nullptr)
        << dumpLog(rt->log());
    EXPECT_NE(
        findLine(rt->log(), LogLevel::Error, {"object 'Wrong'", "field 'Parts'", "element 0", "(gadget)"}),
        nullptr)
        << dumpLog(rt->log());

    // Saved records leave asset fields out, both ways.
    Gadget_Record record;
    record.Part = kit->Part;
    EXPECT_EQ(recordToJson(*detail::recordInfoOf<Gadget_Record>(), &record), R"({"Count":1})");
    std::vector<std::string> problems;
    Gadget_Record read;
    EXPECT_TRUE(recordFromJson(*detail::recordInfoOf<Gadget_Record>(), &read, R"({"Count": 2, "Part": "a"})",
                               problems));
    EXPECT_EQ(read.Count, 2);
    EXPECT_EQ(read.Part, nullptr);
    EXPECT_TRUE(problems.empty());
}

} // namespace
