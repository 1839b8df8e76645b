// The saved options as a player's runs leave them: a run that starts in a battle, named or as the no-display
// fallback, plays with the saved options and leaves the store file as it found it.

#include "Run_Game.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a store deleted by the run differs from the text saved before it.
std::string fileText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Saved_Options_Run, ARunThatStartsInABattleLeavesTheStoreFileAsItWas) {
    // The two literals join into one JSON text, which goes into the store as a string under
    // save_data, not as a nested object.
    const std::string saved =
        R"({"Saved_Option_Data":{"Rendering_Index":4,"Target_FPS_Index":1,"Enable_Sound":false,)"
        R"("Enable_FPS":true,"Spawner_Point_Index":0,"Spawner_Point_Forward":true}})";
    struct Case {
        const char* title;
        const char* environment;
        const char* args;
    };
    const Case cases[] = {
        {"a headless battle", "", "--headless --scene Test_Ground --seconds 1"},
        {"a named scene without a display", "env -u DISPLAY -u WAYLAND_DISPLAY",
         "--scene Test_Ground --seconds 1"},
        {"the play command without a display", "env -u DISPLAY -u WAYLAND_DISPLAY", "--seconds 1"},
    };
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path folder =
        fs::temp_directory_path() / ("oakrun_saved_options_run_" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case starts from an empty folder, or a file left by the previous one would fail the
        // name check below.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the next line reads it.
        std::ofstream(folder / "store.json") << nlohmann::json{{"save_data", saved}}.dump(2) << "\n";
        const std::string before = fileText(folder / "store.json");

        const Oakrun_Test::Run_Result r = Oakrun_Test::runGame(c.args, folder, c.environment);
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const std::string& output = r.output;

        // Compares bytes, not values: a rewrite with the same options in another layout fails too.
        EXPECT_EQ(fileText(folder / "store.json"), before) << output;
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        // Nothing else may be left beside the store, such as a temporary or backup file.
        EXPECT_EQ(names, std::vector<std::string>{"store.json"});
    }
    fs::remove_all(folder);
}

} // namespace
