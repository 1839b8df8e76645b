// Scene names: only names in scenes/list.json load, by name or by build index, and asset names are checked
// before they become paths.

#include "DataTestSupport.h"
#include "engine/data/AssetNames.h"

#include <gtest/gtest.h>

namespace {

using namespace DataTest;

// A data folder with a list that also holds names the loader must drop.
class DataSceneList : public ::testing::Test {
protected:
    // Writes the files before the runtime is made. Of the seven list entries, 2, 3 and 6 are
    // unusable; "Broken" is cut off in mid-document and "Gone" has no file, yet both stay in the
    // list because their names are valid.
    void SetUp() override {
        assets.write("scenes/list.json",
                     R"({"scenes": ["00_Start", "tanks/Medium", "../escape", 5, "Broken", "Gone", "/abs"]})");
        assets.write("scenes/00_Start.json", R"({"objects": [{"name": "Start_Marker",
                     "components": [{"class": "Loader_Probe_CS", "fields": {"Label": "start"}}]}]})");
        assets.write("scenes/tanks/Medium.json", R"({"objects": [{"name": "Medium_Marker"}]})");
        assets.write("scenes/Broken.json", R"({"objects": [{"name": "Half")");
        // Valid scenes that the dropped names would reach if they became paths.
        assets.write("escape.json", R"({"objects": [{"name": "Escaped"}]})");
        assets.write("abs.json", R"({"objects": [{"name": "Escaped"}]})");
        rt = makeRuntime(assets.root());
    }

    // Loads the first scene and returns its probe, to show later that it kept running.
    Loader_Probe_CS* startFirstScene() {
        // Unlike requestScene, this changes the scene at once, so the frame below already runs the
        // new one.
        if (!rt->loadScene("00_Start")) return nullptr;
        rt->frame(0.02f);
        // Drops the errors about the bad list entries, so that later checks see just what the test
        // itself causes.
        rt->log().clearLines();
        Node* marker = rt->scene()->find("Start_Marker");
        return marker ? marker->get<Loader_Probe_CS>() : nullptr;
    }

    // Declared before the runtime so that the folder is removed after the runtime is gone.
    TempAssets assets;
    std::unique_ptr<Runtime> rt;
};

// Errors count positions in the file from 0, dropped entries included, while build indices count
// the names that were kept. So "Gone" is entry 5 in the file but has index 3.
TEST_F(DataSceneList, KeepsValidNamesInOrderAndDropsTheOthersWithAnError) {
    EXPECT_EQ(rt->assets().sceneList(),
              (std::vector<std::string>{"00_Start", "tanks/Medium", "Broken", "Gone"}));
    EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"list.json", "entry 2"}), nullptr) << dumpLog(rt->log());
    EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"list.json", "entry 3"}), nullptr) << dumpLog(rt->log());
    EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"list.json", "entry 6"}), nullptr) << dumpLog(rt->log());
    EXPECT_EQ(rt->assets().sceneIndex("tanks/Medium"), 1);
    EXPECT_EQ(rt->assets().sceneIndex("Gone"), 3);
}

TEST_F(DataSceneList, LoadsAListedSceneByNameAndByIndex) {
    ASSERT_NE(startFirstScene(), nullptr) << dumpLog(rt->log());
    EXPECT_EQ(rt->scene()->name(), "00_Start");
    EXPECT_EQ(rt->scene()->buildIndex(), 0);

    // True means that the request was accepted, not that the scene has changed.
    ASSERT_TRUE(rt->requestScene(1));
    EXPECT_EQ(rt->scene()->name(), "00_Start"); // the change waits for the end of the frame
    rt->frame(0.02f);
    EXPECT_EQ(rt->scene()->name(), "tanks/Medium");
    EXPECT_EQ(rt->scene()->buildIndex(), 1);
    EXPECT_NE(rt->scene()->find("Medium_Marker"), nullptr);

    ASSERT_TRUE(rt->requestScene("00_Start"));
    rt->frame(0.02f);
    EXPECT_EQ(rt->scene()->name(), "00_Start");
    EXPECT_EQ(countLines(rt->log(), LogLevel::Error), 0) << dumpLog(rt->log());
}

// Tries the three ways in: loading at once, requesting by name and requesting by index. The scene
// and its probe must survive each refusal.
TEST_F(DataSceneList, RefusesEveryOtherNameAndKeepsTheCurrentScene) {
    Loader_Probe_CS* probe = startFirstScene();
    ASSERT_NE(probe, nullptr) << dumpLog(rt->log());
    Scene* current = rt->scene();

    // Not in the list (the list's dropped entries included), or listed with a file that does not load.
    for (const char* name : {"../x", "/etc/passwd", "a/../../b", "", "../escape", "/abs", "escape",
                             "00_start", "00_Start.json", "scenes/00_Start", "Broken", "Gone"}) {
        SCOPED_TRACE(name);
        rt->log().clearLines();
        EXPECT_FALSE(rt->loadScene(name));
        // The quotes are part of the search, so even the empty name must show up, as ''.
        EXPECT_NE(findLine(rt->log(), LogLevel::Error, {std::string("'") + name + "'"}), nullptr)
            << dumpLog(rt->log());
        // Compares the pointer, so reloading the same scene in place of keeping it would fail as
        // well.
        EXPECT_EQ(rt->scene(), current);
    }
    // Each pass clears the log first, so it still holds what the last name, "Gone", left behind:
    // the error must also name the missing file.
    EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"Gone.json"}), nullptr) << dumpLog(rt->log());

    for (const char* name : {"../x", "", "/abs"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(rt->requestScene(name));
    }
    // The list keeps four names, so valid indices are 0 to 3 and 4 is the first past the end.
    for (int index : {-1, 4, 1000}) {
        SCOPED_TRACE(index);
        rt->log().clearLines();
        EXPECT_FALSE(rt->requestScene(index));
        EXPECT_NE(findLine(rt->log(), LogLevel::Error, {std::to_string(index)}), nullptr)
            << dumpLog(rt->log());
    }
    // A listed scene that turns out broken at the end of the frame leaves the current one too.
    EXPECT_TRUE(rt->requestScene("Broken"));
    // Taken after the request and before the frame that tries the change, so that frame counts as
    // well.
    const int framesBefore = probe->frames;
    rt->frame(0.02f);
    // Stops the test if the scene was replaced, because `probe` belongs to the old scene and is
    // used below.
    ASSERT_EQ(rt->scene(), current);
    EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"Broken.json"}), nullptr) << dumpLog(rt->log());

    // The scene was not disturbed: still running, nothing destroyed.
    EXPECT_EQ(current->find("Start_Marker"), &probe->node());
    EXPECT_FALSE(probe->isDestroyed());
    EXPECT_TRUE(probe->isLive());
    rt->frame(0.02f);
    // One frame with the failed change and one after it: the scene missed neither.
    EXPECT_EQ(probe->frames, framesBefore + 2);
}

// Both a missing list and a "scenes" value that is not an array leave no scenes to load, and each
// is reported.
TEST(DataSceneListFile, AMissingOrMalformedListIsAnErrorAndEmpty) {
    TempAssets assets;
    {
        // The inner scope ends this runtime before the list is written; the second one starts
        // afresh on the same folder.
        auto rt = makeRuntime(assets.root());
        EXPECT_TRUE(rt->assets().sceneList().empty());
        EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"list.json"}), nullptr) << dumpLog(rt->log());
        // With an empty list, even index 0 is out of range.
        EXPECT_FALSE(rt->requestScene(0));
    }
    assets.write("scenes/list.json", R"({"scenes": "00_Start"})");
    auto rt = makeRuntime(assets.root());
    EXPECT_TRUE(rt->assets().sceneList().empty());
    EXPECT_NE(findLine(rt->log(), LogLevel::Error, {"list.json", "scenes"}), nullptr) << dumpLog(rt->log());
}

TEST(DataAssetNames, AcceptOnlyPlainRelativeNames) {
    // 200 characters is the longest name accepted; the cases below add one more character to it.
    // The limit holds for the whole path: two parts of 120 with a slash make 241 and are refused.
    const std::string longest(200, 'a');
    struct Case {
        // A std::string and not a C string, because one case holds a zero byte; cut off there, it
        // would be the valid name "a".
        std::string name;
        bool valid;
    };
    const Case cases[] = {
        {"01_Menu", true},
        {"tanks/Medium", true},
        {"primitives/cube", true},
        {"Tank Mk-2.v3", true},
        {"a/b/c", true},
        {longest, true},
        {"", false},
        {".", false},
        {"..", false},
        {"a/../b", false},
        {"../a", false},
        {"a/..", false},
        {"./a", false},
        {"/abs", false},
        {"a/", false},
        {"a//b", false},
        {"a\\b", false},
        {"..\\a", false},
        {"x:y", false},
        {"C:/a", false},
        {"a*b", false},
        {" lead", false},
        {"trail ", false},
        {std::string("a\0b", 3), false},
        {"caf\xc3\xa9", false},
        {longest + "a", false},
        {std::string(120, 'a') + "/" + std::string(120, 'b'), false},
    };
    for (const Case& c : cases) {
        // Shortens the long names in failure output to their first 40 characters.
        SCOPED_TRACE(c.name.size() > 40 ? c.name.substr(0, 40) + "..." : c.name);
        EXPECT_EQ(isValidAssetName(c.name), c.valid);
    }
}

} // namespace
