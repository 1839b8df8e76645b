// The options screen's rows of choices as a player taps them: whatever is tapped, each row shows exactly the
// current choice. The screen is the game's own template, placed by the menu.

#include "app/Game_Classes.h"
#include "builder/Tank_Builder.h"
#include "engine/audio/AudioDevice.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiElements.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Option_Manager_CS.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace Brackenfold;
using Oakrun::General_Settings_CS;
using Oakrun::Option_Data;
using Oakrun::Option_Manager_CS;
namespace Builder = Oakrun::Builder;

// Loads the real menu, opens its options canvas and works it with simulated finger touches. After
// a tap on the rendering or frame-rate row, three things must agree: which toggle is on, which
// mark is visible, and the index in the shared option record. The sound switch is then tapped
// twice, and the log must end without a warning or error. The record is a static that outlives the
// runtime, so the test sets it up before the runtime exists and replaces it at the end.
TEST(Options_Screen_Toggles, ARowAlwaysShowsExactlyTheCurrentChoice) {
    const auto store = std::filesystem::temp_directory_path() / "oakrun_options_toggles_store";
    General_Settings_CS::Current_Option_Data = std::make_shared<Option_Data>();
    Option_Data& options = *General_Settings_CS::Current_Option_Data;
    Engine::Runtime rt({OAKRUN_TEST_ASSET_DIR, 0, store}, &Brackenfold::Oakrun::App::Register_All_Components);
    rt.log().setCapture(true);
    rt.log().setPrinting(false);
    rt.audio().chooseOutput(Engine::AudioOutput::Silent);
    Builder::Install(rt.assets());
    ASSERT_TRUE(rt.loadScene("01_Menu"));
    rt.frame(1.0f / 60);
    const auto managers = rt.scene()->findAll<Option_Manager_CS>(true);
    ASSERT_EQ(managers.size(), 1u);
    Option_Manager_CS* m = managers[0];
    m->Switch_Option_Canvas(true);
    rt.frame(1.0f / 60);

    int finger = 0;
    auto tap = [&](Engine::UiToggle* t) {
        // The touch is aimed at the toggle's middle on the current screen, so the tap takes the
        // input path a player's would instead of setting the toggle directly.
        const Engine::Vec2 at = t->node().get<Engine::UiRect>()->screenRect(rt.screenSize()).centre();
        ++finger;
        rt.input().fingerDown(finger, at);
        // Press and release each get a frame of their own, so the screen sees them as two steps.
        rt.frame(1.0f / 60);
        rt.input().fingerUp(finger, at);
        rt.frame(1.0f / 60);
    };
    // The positions of the toggles that are on, and of those whose mark shows.
    auto shown = [](const std::vector<Engine::Handle<Engine::UiToggle>>& row) {
        std::vector<int> on, marked;
        for (std::size_t i = 0; i < row.size(); ++i) {
            if (row[i]->isOn()) on.push_back(static_cast<int>(i));
            // A toggle without a mark object counts as unmarked, so if it were on, the comparison
            // below would fail.
            if (row[i]->graphic && row[i]->graphic->activeSelf()) marked.push_back(static_cast<int>(i));
        }
        EXPECT_EQ(on, marked) << "the mark goes with the value";
        return on;
    };

    struct Row {
        const char* name;
        const std::vector<Engine::Handle<Engine::UiToggle>>& toggles;
        // A reference into the live record, so reading it after a tap gives the value the game has
        // just stored.
        int& option;
    };
    for (const Row& row : {Row{"rendering", m->renderingToggles, options.Rendering_Index},
                           Row{"frame rate", m->targetFPSToggles, options.Target_FPS_Index}}) {
        SCOPED_TRACE(row.name);
        ASSERT_GE(row.toggles.size(), 2u);
        // A copy, because row.option itself changes with the taps.
        const int chosen = row.option;
        ASSERT_EQ(shown(row.toggles), std::vector<int>{chosen});

        tap(row.toggles[static_cast<std::size_t>(chosen)].get()); // the chosen one again
        EXPECT_EQ(row.option, chosen);
        EXPECT_EQ(shown(row.toggles), std::vector<int>{chosen}) << "tapping the choice keeps it shown";

        // With the default record, rendering starts at 2 and moves to 0, while frame rate starts
        // at 0 and moves to 1.
        const int other = chosen == 0 ? 1 : 0;
        tap(row.toggles[static_cast<std::size_t>(other)].get());
        EXPECT_EQ(row.option, other);
        EXPECT_EQ(shown(row.toggles), std::vector<int>{other});
        tap(row.toggles[static_cast<std::size_t>(other)].get());
        EXPECT_EQ(shown(row.toggles), std::vector<int>{other});
    }
    EXPECT_FLOAT_EQ(rt.presenter().renderScale(), 2.0f) << "the first rendering choice is applied";

    // The sound switch is on its own: a tap turns it off and another on.
    Engine::UiToggle* sound = m->soundToggle.get();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(sound->isOn());
    tap(sound);
    EXPECT_FALSE(sound->isOn());
    EXPECT_FALSE(options.Enable_Sound);
    tap(sound);
    EXPECT_TRUE(options.Enable_Sound);
    EXPECT_EQ(rt.log().warningCount(), 0);
    EXPECT_EQ(rt.log().errorCount(), 0);

    std::filesystem::remove_all(store);
    // Later tests in the same process get a default record, not the choices tapped here.
    General_Settings_CS::Current_Option_Data = std::make_shared<Option_Data>();
}

} // namespace
