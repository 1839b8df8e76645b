// The saved option record: the stored text, when it is written, broken texts at start-up, and runs that
// start in a scene other than the loading scene.

#include "app/Game_Classes.h"
#include "builder/Tank_Builder.h"
#include "engine/audio/AudioDevice.h"
#include "engine/runtime/Runtime.h"
#include "game/frame/Data_Load_Manager_CS.h"
#include "game/frame/Data_Save_Manager_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

namespace {

using namespace Brackenfold;
using Oakrun::General_Settings_CS;
using Oakrun::Option_Data;

// Follows the option record between store.json in a temporary folder and the shared
// Current_Option_Data. A test puts a text on disk if it needs one, builds a runtime on the folder,
// loads a scene and steps frames, then signals a pause or quit and looks at the file again. The
// record and its loaded flag are static and outlive a runtime, so they are reset wherever a new
// process is imitated. The text here is a default record exactly as it is stored; the tests
// compare whole strings, so member order and spacing count.
const char* const kDefaults =
    R"({"Saved_Option_Data":{"Rendering_Index":2,"Target_FPS_Index":0,"Enable_Sound":true,)"
    R"("Enable_FPS":true,"Spawner_Point_Index":0,"Spawner_Point_Forward":true}})";

class Saved_Data : public ::testing::Test {
protected:
    Saved_Data() {
        // The process id keeps test programs running side by side apart, and the counter separates
        // the tests within one process.
        folder = std::filesystem::temp_directory_path() /
                 ("oakrun_saved_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        // A folder left behind by an earlier process with the same id would otherwise look like a
        // saved record.
        std::filesystem::remove_all(folder);
        freshProcess();
    }
    ~Saved_Data() override {
        std::filesystem::remove_all(folder);
        freshProcess();
    }
    // As at the start of a process: the default record, not yet loaded.
    static void freshProcess() {
        General_Settings_CS::Current_Option_Data = std::make_shared<Option_Data>();
        // Must go together with the new record: with the flag still set, the next runtime would
        // count the record as loaded and keep the defaults instead of the stored text.
        Oakrun::Data_Load_Manager_CS::Option_Data_Loaded = false;
    }
    // Callers write the store text first and reset the statics before this. Each runtime has its
    // own owner, so a loop can build a new one for every case.
    std::unique_ptr<Engine::Runtime> runtime() {
        auto rt = std::make_unique<Engine::Runtime>(Engine::RuntimeSettings{OAKRUN_TEST_ASSET_DIR, 0, folder},
                                                    &Brackenfold::Oakrun::App::Register_All_Components);
        rt->log().setCapture(true);
        rt->log().setPrinting(false);
        rt->audio().chooseOutput(Engine::AudioOutput::Silent);
        Oakrun::Builder::Install(rt->assets());
        return rt;
    }
    // The raw bytes of the whole file, for telling whether it was written again even when the
    // record inside stayed equal. A missing file gives an empty string.
    std::string storeFile() const {
        std::ifstream in(folder / "store.json", std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // What is on the disk under "save_data", or "" when nothing is.
    std::string stored() const {
        std::ifstream in(folder / "store.json");
        if (!in) return {};
        // Two layers of JSON: the file is an object, and the record is kept in it as a string that
        // is JSON text itself. Reading the string takes off the outer escaping, so the result can
        // be compared with kDefaults directly.
        const nlohmann::json doc = nlohmann::json::parse(in);
        return doc.contains("save_data") ? doc["save_data"].get<std::string>() : std::string();
    }
    void storeText(const std::string& text) {
        std::filesystem::create_directories(folder);
        // Dumping escapes the text, so even a broken record sits in a well-formed store file and
        // only the inner text is at fault. The temporary stream closes at the end of the
        // statement, so the file is complete before a runtime opens it.
        std::ofstream(folder / "store.json") << nlohmann::json{{"save_data", text}}.dump();
    }

    static inline int counter = 0;
    std::filesystem::path folder;
};

TEST_F(Saved_Data, AFirstRunSavesTheDefaultsAtTheFirstPause) {
    auto rt = runtime();
    ASSERT_TRUE(rt->loadScene("00_Loading"));
    rt->frame(1.0f / 60);
    ASSERT_EQ(rt->scene()->name(), "01_Menu") << "the loading scene opens the menu in its first frame";
    EXPECT_EQ(stored(), "") << "nothing is written before a pause";
    rt->notifyAppPaused(true);
    EXPECT_EQ(stored(), kDefaults);
}

TEST_F(Saved_Data, BackgroundAndBackWritesOnceAndTheGamesOwnPauseNever) {
    auto rt = runtime();
    ASSERT_TRUE(rt->loadScene("Sample"));
    rt->scene()->createNode("Game_Controller").add<Oakrun::Game_Controller_CS>();
    rt->frame(1.0f / 60);
    rt->notifyAppPaused(true);
    // The pause has just written the file; this time is the mark for noticing any later write.
    const auto written = std::filesystem::last_write_time(folder / "store.json");

    // 4 differs from the stored 2, so a write from here on would show in the text, and the file
    // time would show one with equal text.
    General_Settings_CS::Current_Option_Data->Rendering_Index = 4;
    rt->notifyAppPaused(false); // coming back writes nothing
    Oakrun::Game_Controller_CS::Instance->Pause(true);
    Oakrun::Game_Controller_CS::Instance->Pause(false);
    EXPECT_EQ(stored(), kDefaults);
    EXPECT_EQ(std::filesystem::last_write_time(folder / "store.json"), written);

    rt->notifyAppQuitting();
    EXPECT_NE(stored().find("\"Rendering_Index\":4"), std::string::npos);
}

// A run that starts in a battle (`--scene`, the no-display fallback) or anywhere but the loading scene
// shows the player's options and, at quit, leaves the stored record as it was.
TEST_F(Saved_Data, ARunThatStartsInAnySceneUsesTheSavedOptionsAndKeepsThem) {
    // The first three values differ from the defaults 2, 0 and true, so a run that ignored the
    // store could not pass.
    const std::string saved =
        R"({"Saved_Option_Data":{"Rendering_Index":4,"Target_FPS_Index":1,"Enable_Sound":false,)"
        R"("Enable_FPS":true,"Spawner_Point_Index":0,"Spawner_Point_Forward":true}})";
    struct Case {
        const char* scene;
        bool optionsScreen; // applies the options as the scene starts
    };
    for (const Case c : {Case{"Test_Ground", true}, Case{"02_Training", true}, Case{"01_Menu", true},
                         Case{"Sample", false}}) {
        SCOPED_TRACE(c.scene);
        // Each scene counts as a new process; otherwise the flag set by the case before would keep
        // this text from being read.
        freshProcess();
        storeText(saved);
        const std::string fileBefore = storeFile();
        auto rt = runtime();
        ASSERT_TRUE(rt->loadScene(c.scene));
        for (int i = 0; i < 60; ++i)
            rt->frame(1.0f / 60);
        const Option_Data& o = *General_Settings_CS::Current_Option_Data;
        EXPECT_EQ(o.Rendering_Index, 4);
        EXPECT_EQ(o.Target_FPS_Index, 1);
        EXPECT_FALSE(o.Enable_Sound);
        if (c.optionsScreen) {
            // Rendering choice 4 draws at half scale, which shows that the saved choice was
            // applied and not just read.
            EXPECT_FLOAT_EQ(rt->presenter().renderScale(), 0.5f);
        }
        rt->notifyAppQuitting();
        EXPECT_EQ(stored(), saved);
        EXPECT_EQ(storeFile(), fileBefore) << "not even written again";
        EXPECT_EQ(rt->log().warningCount(), 0);
    }
}

// The record is read once per run: options changed in this run are not thrown away by the next scene's
// save manager, and they are what the battle saves.
TEST_F(Saved_Data, OptionsChangedInARunOutliveTheNextScene) {
    storeText(kDefaults);
    auto rt = runtime();
    ASSERT_TRUE(rt->loadScene("00_Loading"));
    rt->frame(1.0f / 60);
    ASSERT_EQ(rt->scene()->name(), "01_Menu");
    // The store still holds 2, so reading it again in the next scene would bring 2 back in place
    // of this 0.
    General_Settings_CS::Current_Option_Data->Rendering_Index = 0;
    ASSERT_TRUE(rt->loadScene("Test_Ground"));
    rt->frame(1.0f / 60);
    EXPECT_EQ(General_Settings_CS::Current_Option_Data->Rendering_Index, 0);
    rt->notifyAppQuitting();
    EXPECT_NE(stored().find("\"Rendering_Index\":0"), std::string::npos) << stored();
}

TEST_F(Saved_Data, BrokenStoredTextsStillReachTheMenuWithTheRightValues) {
    struct Case {
        const char* name;
        std::string text;
        int renderingIndex;
        bool sound;
        bool warned;
    };
    // Members are taken one by one. With Enable_Sound missing, index 0 is still used and sound
    // stays at its default true; with "high" as the index, the default 2 stays and the stored
    // false for sound is used. A text that is no object at all leaves 2 and true. Unknown members
    // are passed over without a warning.
    const Case cases[] = {
        {"a good record",
         R"({"Saved_Option_Data":{"Rendering_Index":4,"Target_FPS_Index":1,"Enable_Sound":false,)"
         R"("Enable_FPS":false,"Spawner_Point_Index":2,"Spawner_Point_Forward":false}})",
         4, false, false},
        {"not JSON", "{\"Saved_Option_Data\": {", 2, true, true},
        {"not an object", "[1, 2]", 2, true, true},
        {"a member missing",
         R"({"Saved_Option_Data":{"Rendering_Index":0,"Target_FPS_Index":1,"Enable_FPS":false,)"
         R"("Spawner_Point_Index":2,"Spawner_Point_Forward":false}})",
         0, true, true},
        {"a member of the wrong type",
         R"({"Saved_Option_Data":{"Rendering_Index":"high","Enable_Sound":false}})", 2, false, true},
        {"an unknown member",
         R"({"Saved_Option_Data":{"Rendering_Index":1,"Target_FPS_Index":0,"Enable_Sound":true,)"
         R"("Enable_FPS":true,"Spawner_Point_Index":0,"Spawner_Point_Forward":true,"Extra":7},)"
         R"("Also":1})",
         1, true, false},
    };
    for (const Case& c : cases) {
        freshProcess();
        storeText(c.text);
        auto rt = runtime();
        ASSERT_TRUE(rt->loadScene("00_Loading")) << c.name;
        rt->frame(1.0f / 60);
        EXPECT_EQ(rt->scene()->name(), "01_Menu") << c.name;
        EXPECT_EQ(General_Settings_CS::Current_Option_Data->Rendering_Index, c.renderingIndex) << c.name;
        EXPECT_EQ(General_Settings_CS::Current_Option_Data->Enable_Sound, c.sound) << c.name;
        // Only whether there was a warning matters, not how many; a broken record is never logged
        // as an error.
        EXPECT_EQ(rt->log().warningCount() > 0, c.warned) << c.name;
        EXPECT_EQ(rt->log().errorCount(), 0) << c.name;
    }
}

} // namespace
