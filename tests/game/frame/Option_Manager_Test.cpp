// The options screen: rows of choices, switches, and their effect on the picture, the frame rate and sound.

#include "app/Game_Classes.h"
#include "builder/Tank_Builder.h"
#include "engine/audio/AudioDevice.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiElements.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Option_Manager_CS.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;

// Gives each test a screen built in code and default options. The option record is process-wide,
// so it is replaced both before and after each test. A test that wants other stored options
// changes the record before calling build(), because the manager applies it as the screen starts.
class Options_Screen : public ::testing::Test {
protected:
    Options_Screen() : rt({}) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        // No sound device is needed, and the mixer levels can still be read.
        rt.audio().chooseOutput(Engine::AudioOutput::Silent);
        General_Settings_CS::Current_Option_Data = std::make_shared<Option_Data>();
    }
    ~Options_Screen() override { General_Settings_CS::Current_Option_Data = std::make_shared<Option_Data>(); }

    // Builds the screen as a scene file would: a canvas with the manager, rows of toggles that call it back.
    Option_Manager_CS* build() {
        Engine::Scene& s = rt.newScene("Battle");
        s.createNode("Game_Controller").add<Game_Controller_CS>();
        Engine::Node& screen = s.createNode("Option_Canvas");
        screen.add<Engine::UiCanvas>();
        // Passing false puts off the manager's creation call until createPending below, so its
        // references can be filled in first, as a loader would do it.
        auto* manager = static_cast<Option_Manager_CS*>(screen.add(Option_Manager_CS::staticClass(), false));
        // Makes one row: a parent with a toggle group and `count` toggles, each calling `method`
        // on the manager with itself as the argument. The manager can thus tell which choice was
        // touched and whether it went on or off.
        auto row = [&](const char* name, int count, const char* method) {
            Engine::Node& parent = s.createNode(name, &screen);
            auto* group = parent.add<Engine::UiToggleGroup>();
            // Lets a row stand with nothing chosen, which is what a stored index outside the table
            // must show.
            group->allowAllOff = true;
            std::vector<Engine::UiToggle*> toggles;
            for (int i = 0; i < count; ++i) {
                auto* t = s.createNode(std::string(name) + "_" + std::to_string(i), &parent)
                              .add<Engine::UiToggle>();
                t->group = group;
                // The callbacks are connected before the manager starts, so anything it switches
                // during set-up could come back as a choice. The first test checks that the stored
                // indices survive this.
                t->onValueChanged = {
                    {Engine::Handle<Engine::Component>(manager), method, Engine::UiCall::Arg::Sender}};
                toggles.push_back(t);
            }
            return std::pair{&parent, toggles};
        };
        auto [renderParent, render] = row("Rendering_Toggles", 5, "Rendering");
        auto [fpsParent, fps] = row("Target_FPS_Toggles", 2, "Target_FPS");
        auto [soundParent, sound] = row("Sound_Toggle", 1, "Sound");
        auto [fpsTextParent, fpsSwitch] = row("FPS_Toggle", 1, "FPS");
        // The manager is given the parents of the two rows of choices, but the toggle itself for
        // each single switch, hence element 0 of those rows.
        manager->renderingTogglesParent = renderParent;
        manager->targetFpsTogglesParent = fpsParent;
        manager->soundToggle = sound[0];
        manager->fpsToggle = fpsSwitch[0];
        manager->fpsText = s.createNode("FPS_Text").add<Engine::UiText>();
        manager->optionObject = &s.createNode("Option_Panel", &screen);
        // Kept in creation order, so a toggle's position is the index that the option record
        // stores.
        renderToggles = render;
        fpsToggles = fps;
        // The manager's creation call runs here, with every reference set; the frame after it lets
        // the screen settle before a test looks.
        s.createPending();
        rt.frame(1.0f / 60);
        return manager;
    }

    Engine::Runtime rt;
    std::vector<Engine::UiToggle*> renderToggles, fpsToggles;
};

TEST_F(Options_Screen, StoredOptionsAreShownAndAppliedAtTheStartAndSetUpChangesNothing) {
    // All four values differ from the defaults (2, 0, true, true), so a screen that ignored the
    // record could not pass.
    Option_Data& o = *General_Settings_CS::Current_Option_Data;
    o.Rendering_Index = 3;
    o.Target_FPS_Index = 1;
    o.Enable_Sound = false;
    o.Enable_FPS = false;
    Option_Manager_CS* m = build();
    EXPECT_TRUE(m->isReady);
    EXPECT_FALSE(m->node().get<Engine::UiCanvas>()->enabled()) << "the screen starts hidden";
    EXPECT_TRUE(renderToggles[3]->isOn());
    EXPECT_TRUE(fpsToggles[1]->isOn());
    EXPECT_FLOAT_EQ(rt.presenter().renderScale(), 0.75f);
    // Choice 1 means half the display's refresh rate: 30 on a 60 Hz display.
    EXPECT_EQ(rt.clock().targetFrameRate(), 30);
    // Sound is switched off by its mixer level, -80 for off and 0 for on.
    EXPECT_FLOAT_EQ(*rt.audio().mixerLevel("Sound"), -80);
    EXPECT_FALSE(m->fpsText->enabled());
    EXPECT_EQ(o.Rendering_Index, 3);
    EXPECT_EQ(o.Target_FPS_Index, 1);
}

TEST_F(Options_Screen, AnIndexOutsideTheTableRendersAtOneWithNoChoiceShown) {
    // The row has five toggles, 0 to 4, so 7 matches none of them. The scale falls back to 1, and
    // a negative index does the same.
    General_Settings_CS::Current_Option_Data->Rendering_Index = 7;
    build();
    EXPECT_FLOAT_EQ(rt.presenter().renderScale(), 1.0f);
    for (auto* t : renderToggles)
        EXPECT_FALSE(t->isOn());
    EXPECT_EQ(Option_Manager_CS::Render_Scale(-1), 1.0f);
}

TEST_F(Options_Screen, ChoicesApplyAtOnceAndFollowTheDisplaysRefreshRate) {
    // Two rates show that the target is worked out from the display and not fixed: 60 gives 60 or
    // 30, 90 gives 90 or 45. The rate is set before the screen is built, and build() refills the
    // toggle lists for the new scene.
    for (int hz : {60, 90}) {
        rt.presenter().setDisplayRefreshRate(hz);
        build();
        fpsToggles[1]->setIsOn(true);
        EXPECT_EQ(rt.clock().targetFrameRate(), hz / 2) << hz;
        EXPECT_EQ(General_Settings_CS::Current_Option_Data->Target_FPS_Index, 1);
        fpsToggles[0]->setIsOn(true);
        EXPECT_EQ(rt.clock().targetFrameRate(), hz) << hz;
    }
    renderToggles[0]->setIsOn(true);
    EXPECT_FLOAT_EQ(rt.presenter().renderScale(), 2.0f);
    renderToggles[0]->setIsOn(false); // switching a choice off changes nothing
    EXPECT_FLOAT_EQ(rt.presenter().renderScale(), 2.0f);
    // The stored index also stays at the last choice made, even though its toggle is now off.
    EXPECT_EQ(General_Settings_CS::Current_Option_Data->Rendering_Index, 0);
}

TEST_F(Options_Screen, SoundAndTheFrameCounterSwitch) {
    Option_Manager_CS* m = build();
    // Both switches start on by default, so turning them off is a real change and reaches the
    // manager.
    m->soundToggle->setIsOn(false);
    EXPECT_FLOAT_EQ(*rt.audio().mixerLevel("Sound"), -80);
    EXPECT_FALSE(General_Settings_CS::Current_Option_Data->Enable_Sound);
    m->soundToggle->setIsOn(true);
    EXPECT_FLOAT_EQ(*rt.audio().mixerLevel("Sound"), 0);
    m->fpsToggle->setIsOn(false);
    EXPECT_FALSE(m->fpsText->enabled());
}

TEST_F(Options_Screen, OpeningPausesTheBattleAndClosingResumesIt) {
    Option_Manager_CS* m = build();
    // No frame runs between the calls and the checks, so the pause, the canvas and the panel must
    // all change within the call. build() adds a game controller to the scene for the pausing.
    m->Switch_Option_Canvas(true);
    EXPECT_TRUE(Game_Controller_CS::Is_Paused);
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 0);
    EXPECT_TRUE(m->node().get<Engine::UiCanvas>()->enabled());
    EXPECT_TRUE(m->optionObject->activeSelf());
    m->Switch_Option_Canvas(false);
    EXPECT_FALSE(Game_Controller_CS::Is_Paused);
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 1);
    EXPECT_FALSE(m->optionObject->activeSelf());
}

// The screen as the menu and the battles place it from its template: the Options button opens it over
// everything, the Licence button swaps the panel for the notice, and closing gives the scene back.
TEST(Options_Screen_Template, OpensShowsTheLicenceAndClosesInTheMenuAndInABattle) {
    // The runtimes of both passes use this temporary folder as their store; it is removed after
    // the last one.
    const auto store = std::filesystem::temp_directory_path() / "oakrun_options_screen_store";
    for (const char* sceneName : {"01_Menu", "Test_Ground"}) {
        SCOPED_TRACE(sceneName);
        // Each scene starts from default options, whatever the pass before it left.
        General_Settings_CS::Current_Option_Data = std::make_shared<Option_Data>();
        Engine::Runtime rt({OAKRUN_TEST_ASSET_DIR, 0, store},
                           &Brackenfold::Oakrun::App::Register_All_Components);
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        rt.audio().chooseOutput(Engine::AudioOutput::Silent);
        // The component classes and the builder have to be in place before the scene that uses
        // them is loaded.
        Builder::Install(rt.assets());
        ASSERT_TRUE(rt.loadScene(sceneName));
        rt.frame(1.0f / 60);
        // A tap at design pixels (x, y) from the bottom left; headless screens are the design size.
        int finger = 0;
        // Press and release fall in separate frames, so the interface sees the finger go down and
        // then come up. Each tap uses a new finger number.
        auto tap = [&](float x, float y) {
            ++finger;
            rt.input().fingerDown(finger, {x, y});
            rt.frame(1.0f / 60);
            rt.input().fingerUp(finger, {x, y});
            rt.frame(1.0f / 60);
        };
        const auto managers = rt.scene()->findAll<Option_Manager_CS>(true);
        ASSERT_EQ(managers.size(), 1u);
        Option_Manager_CS* m = managers[0];
        ASSERT_TRUE(m->licenseObject);
        ASSERT_EQ(m->disabledCanvases.size(), 1u);
        Engine::UiCanvas* screen = m->node().get<Engine::UiCanvas>();
        // The canvas that gives way to the options screen: off while the screen is open, on again
        // once it closes.
        Engine::UiCanvas* bar = m->disabledCanvases[0].get();
        ASSERT_NE(bar, nullptr);
        EXPECT_FALSE(screen->enabled());

        tap(260, 680); // Options
        EXPECT_TRUE(screen->enabled());
        EXPECT_FALSE(bar->enabled());
        EXPECT_TRUE(Game_Controller_CS::Is_Paused);
        EXPECT_TRUE(m->optionObject->activeSelf());
        EXPECT_FALSE(m->licenseObject->activeSelf());

        tap(530, 130); // Licence
        EXPECT_FALSE(m->optionObject->activeSelf());
        ASSERT_TRUE(m->licenseObject->activeSelf());
        const auto texts = m->licenseObject->findAllInChildren<Engine::UiText>(true);
        ASSERT_FALSE(texts.empty());
        EXPECT_NE(texts[0]->text.find("Bullet Physics"), std::string::npos)
            << "the notice comes from its text file";

        tap(640, 90); // the notice's Close
        // Closing the notice goes back one level, to the options panel; it takes the screen's own
        // Close to resume the scene.
        EXPECT_TRUE(m->optionObject->activeSelf());
        EXPECT_FALSE(m->licenseObject->activeSelf());

        tap(750, 130); // the screen's Close
        EXPECT_FALSE(screen->enabled());
        EXPECT_TRUE(bar->enabled());
        EXPECT_FALSE(Game_Controller_CS::Is_Paused);
        if (std::string(sceneName) != "01_Menu") {
            tap(90, 680);  // Menu: the return dialog covers the Options button
            tap(260, 680); // so this tap opens nothing
            EXPECT_FALSE(screen->enabled());
        }
        // Covers the whole pass, loading included: a missing asset or callback that only logs a
        // problem fails here too.
        EXPECT_EQ(rt.log().warningCount(), 0);
        EXPECT_EQ(rt.log().errorCount(), 0);
    }
    std::filesystem::remove_all(store);
    General_Settings_CS::Current_Option_Data = std::make_shared<Option_Data>();
}

} // namespace
