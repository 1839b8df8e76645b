// Scene-opening buttons, fades on real time, the return-to-menu dialog, scenes that do not open, and the
// scenes the menu opens.

#include "app/Game_Classes.h"
#include "builder/Tank_Builder.h"
#include "engine/audio/AudioDevice.h"
#include "engine/runtime/Runtime.h"
#include "game/frame/Confirm_Return_To_Menu_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Register_Game_Components.h"
#include "game/frame/Scene_Open_CS.h"
#include "game/frame/UI_Fade_Control_CS.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;

// A runtime on a data folder, in a listed scene with a canvas to put buttons on.
class Scene_Opening_Base : public ::testing::Test {
protected:
    // Pushes scene-opening buttons on small canvases built by hand and steps frames of a sixtieth
    // of a second to watch the fade, the sound volume, the time scale and the change of scene. The
    // base fixture holds the runtime and canvas, while the fixtures derived from it choose the
    // data folder and first scene. A test adds its buttons, fader or controller first and then
    // runs a frame, so that they have started before a push. One further test walks through the
    // scenes that the real menu opens.
    Scene_Opening_Base(const std::filesystem::path& assets, const char* firstScene)
        : rt({assets}, &Register_Game_Components) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        rt.audio().chooseOutput(Engine::AudioOutput::Silent);
        EXPECT_TRUE(rt.loadScene(firstScene)); // a listed scene, so that it can be opened again
        canvas = &rt.scene()->createNode("Canvas");
        canvas->add<Engine::UiCanvas>();
    }
    // The runtime is a member and still exists here, so its clock can be reset. The scene name and
    // pause flag are static and would carry over into the next test, where an empty name is
    // expected until a push succeeds.
    ~Scene_Opening_Base() override {
        rt.clock().setTimeScale(1);
        General_Settings_CS::Current_Scene_Name.clear();
        Game_Controller_CS::Is_Paused = false;
    }
    // Picture and label are separate parts on separate nodes, so a test can check that both are
    // hidden or kept.
    Engine::Node& button(const std::string& name) {
        Engine::Node& n = rt.scene()->createNode(name, canvas);
        n.add<Engine::UiRect>();
        n.add<Engine::UiImage>();
        n.add<Engine::UiButton>();
        rt.scene()->createNode("Label", &n).add<Engine::UiText>();
        return n;
    }
    UI_Fade_Control_CS* fader(float seconds) {
        Engine::Node& n = rt.scene()->createNode("Fade", canvas);
        // Three different channels and full alpha, so a test can tell a fade that changes alpha
        // alone from one that overwrites the colour.
        n.add<Engine::UiImage>()->color = {0.1f, 0.2f, 0.3f, 1};
        auto* f = n.add<UI_Fade_Control_CS>();
        f->Fade_Time = seconds;
        return f;
    }
    void frame() { rt.frame(1.0f / 60); }

    Engine::Runtime rt;
    Engine::Node* canvas = nullptr;
};

class Scene_Opening : public Scene_Opening_Base {
protected:
    Scene_Opening() : Scene_Opening_Base(OAKRUN_TEST_ASSET_DIR, "Sample") {}
};

TEST_F(Scene_Opening, AFadedPushFreezesTheGameForTheFadeTimeOfRealTimeThenLoads) {
    fader(0.5f);
    Engine::Node& menu = button("To_Menu");
    auto* opener = menu.add<Scene_Open_CS>();
    opener->Scene_Name = "01_Menu";
    frame();
    // With the frame before, 41 frames or about 0.68 seconds, longer than the fade of 0.5.
    for (int i = 0; i < 40; ++i)
        frame(); // the fade-in is over
    EXPECT_FLOAT_EQ(rt.audio().listenerVolume(), 1);
    EXPECT_FLOAT_EQ(UI_Fade_Control_CS::Instance->Fade_Image->color.a, 0);

    opener->Button_Push();
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 0) << "frozen at once";
    int frames = 0;
    // The limit of 200 frames ends the loop if the scene never changes. After it the opener must
    // not be used, since it went with the old scene.
    while (rt.scene()->name() == "Sample" && frames < 200) {
        frame();
        ++frames;
    }
    EXPECT_EQ(rt.scene()->name(), "01_Menu");
    EXPECT_NEAR(frames, 30, 1) << "half a second of real time at 60 frames a second, time scale 0 or not";
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 1);
    EXPECT_EQ(General_Settings_CS::Current_Scene_Name, "01_Menu");
    EXPECT_LT(rt.audio().listenerVolume(), 0.05f) << "the next scene starts nearly silent";
}

TEST_F(Scene_Opening, OnlyThePushedButtonStaysAndNothingRespondsAnyMore) {
    Engine::Node& go = button("Go");
    auto* opener = go.add<Scene_Open_CS>();
    opener->Scene_Name = "01_Menu";
    Engine::Node& other = button("Other");
    auto* toggle = rt.scene()->createNode("Sound_Toggle", canvas).add<Engine::UiToggle>();
    frame();
    // Neither 0 nor 1, so the check after the push shows that the time scale was really set back.
    rt.clock().setTimeScale(0.5f);
    opener->Button_Push_Without_Fading(); // no fader either: it all happens in this frame
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 1);
    EXPECT_FALSE(go.get<Engine::UiButton>()->interactable);
    EXPECT_TRUE(go.get<Engine::UiImage>()->enabled());
    EXPECT_TRUE(go.findChild("Label")->get<Engine::UiText>()->enabled());
    EXPECT_FALSE(other.get<Engine::UiButton>()->interactable);
    EXPECT_FALSE(other.get<Engine::UiImage>()->enabled());
    EXPECT_FALSE(other.findChild("Label")->get<Engine::UiText>()->enabled());
    EXPECT_FALSE(toggle->interactable);
    // The push only asks for the scene, and the change comes with this frame. That is why the
    // nodes of the old scene could still be read above.
    frame();
    EXPECT_EQ(rt.scene()->name(), "01_Menu");
}

TEST_F(Scene_Opening, AnEmptySceneNameOpensTheCurrentSceneAgain) {
    // No Scene_Name is set, so the opener falls back to the name of the running scene.
    button("Restart").add<Scene_Open_CS>()->Button_Push();
    frame();
    EXPECT_EQ(rt.scene()->name(), "Sample");
    EXPECT_EQ(General_Settings_CS::Current_Scene_Name, "Sample");
    // The button was added by the test and is not in the scene's file, so its absence shows that
    // the scene was loaded anew and not just kept.
    EXPECT_EQ(rt.scene()->find("Restart"), nullptr) << "a fresh copy of the scene";
}

TEST_F(Scene_Opening, TheReturnDialogPausesWhileOpenAndHidesTheCanvasesItNames) {
    rt.scene()->createNode("Game_Controller").add<Game_Controller_CS>();
    Engine::Node& dialogNode = rt.scene()->createNode("Return_Dialog");
    auto* dialogCanvas = dialogNode.add<Engine::UiCanvas>();
    auto* dialog = dialogNode.add<Confirm_Return_To_Menu_CS>();
    dialog->disabledCanvases = {canvas->get<Engine::UiCanvas>()};
    // The dialog hides its own canvas in its first frame, so opening it before this would not
    // start from the hidden state.
    frame();
    EXPECT_FALSE(dialogCanvas->enabled()) << "hidden at the start";

    dialog->Switch_Return_Canvas(true);
    EXPECT_TRUE(Game_Controller_CS::Is_Paused);
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 0);
    EXPECT_TRUE(dialogCanvas->enabled());
    EXPECT_FALSE(canvas->get<Engine::UiCanvas>()->enabled());

    dialog->Switch_Return_Canvas(false);
    EXPECT_FALSE(Game_Controller_CS::Is_Paused);
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 1);
    EXPECT_FALSE(dialogCanvas->enabled());
    EXPECT_TRUE(canvas->get<Engine::UiCanvas>()->enabled());
}

TEST_F(Scene_Opening, TheFadeInRunsOnRealTimeAndKeepsTheImagesColour) {
    auto* f = fader(1.0f);
    // Stopped game time: a fade that counted scaled time would stay at alpha 1 for good.
    rt.clock().setTimeScale(0);
    frame(); // begin: alpha 1, volume 0
    Engine::UiImage& image = *f->Fade_Image;
    EXPECT_FLOAT_EQ(image.color.a, 1);
    // 30 frames are half of the one-second fade, so alpha has gone from 1 to 0.5 and the volume
    // from 0 to 0.5.
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_NEAR(image.color.a, 0.5f, 0.02f);
    EXPECT_NEAR(rt.audio().listenerVolume(), 0.5f, 0.02f);
    // 31 more make 61, one beyond the full second, so rounding in the sum of the frame times
    // cannot leave the fade just short of its end.
    for (int i = 0; i < 31; ++i)
        frame();
    EXPECT_FLOAT_EQ(image.color.a, 0);
    EXPECT_FLOAT_EQ(rt.audio().listenerVolume(), 1);
    EXPECT_FLOAT_EQ(image.color.r, 0.1f);
    EXPECT_FLOAT_EQ(image.color.b, 0.3f);
}

// Every scene the menu opens is a battle with the battle rig: a fader, and a return dialog whose confirm
// button leads back to the menu (on a phone there is no other way back).
TEST(Menu_Scenes, EveryMenuButtonOpensASceneWithAFaderAndAWayBack) {
    Engine::Runtime rt({OAKRUN_TEST_ASSET_DIR}, &Brackenfold::Oakrun::App::Register_All_Components);
    rt.log().setCapture(true);
    rt.log().setPrinting(false);
    rt.audio().chooseOutput(Engine::AudioOutput::Silent);
    Builder::Install(rt.assets());
    ASSERT_TRUE(rt.loadScene("01_Menu"));
    // The names are copied out first, because the loads below replace the menu scene and the
    // openers in it.
    std::vector<std::string> opened;
    for (const Scene_Open_CS* opener : rt.scene()->findAll<Scene_Open_CS>(true))
        opened.push_back(opener->Scene_Name);
    ASSERT_FALSE(opened.empty());
    for (const std::string& name : opened) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(rt.loadScene(name));
        Engine::Scene& battle = *rt.scene();
        EXPECT_EQ(battle.findAll<UI_Fade_Control_CS>(true).size(), 1u);
        const auto dialogs = battle.findAll<Confirm_Return_To_Menu_CS>(true);
        ASSERT_EQ(dialogs.size(), 1u);
        bool backToMenu = false;
        for (const Scene_Open_CS* opener : dialogs[0]->node().findAllInChildren<Scene_Open_CS>(true))
            backToMenu = backToMenu || opener->Scene_Name == "01_Menu";
        EXPECT_TRUE(backToMenu) << "the dialog's confirm button opens the menu";
        // Each round ends in the menu again, which also shows that the way back loads from every
        // one of these scenes.
        ASSERT_TRUE(rt.loadScene("01_Menu"));
    }
}

// A data folder of two listed scenes: "Start", empty, and "Broken", whose file does not load.
class Scene_Opening_Failure : public Scene_Opening_Base {
protected:
    // makeAssets runs before the base is constructed, because the runtime needs the folder and
    // loads "Start" in the base constructor. No object exists at that point, so it has to be
    // static.
    Scene_Opening_Failure() : Scene_Opening_Base(makeAssets(), "Start") {}
    ~Scene_Opening_Failure() override { std::filesystem::remove_all(assets()); }

    // Depends on the process id alone, so every call names the same folder and the destructor
    // removes the one that was made.
    static std::filesystem::path assets() {
        return std::filesystem::temp_directory_path() /
               ("oakrun_failing_scenes_" + std::to_string(::getpid()));
    }
    static std::filesystem::path makeAssets() {
        const std::filesystem::path scenes = assets() / "scenes";
        std::filesystem::create_directories(scenes);
        std::ofstream(scenes / "list.json") << R"({"scenes": ["Start", "Broken"]})";
        std::ofstream(scenes / "Start.json") << R"({"objects": []})";
        // The text stops inside an object, so the scene is found in the list and fails only when
        // its file is parsed. "Nowhere" fails earlier, at the list.
        std::ofstream(scenes / "Broken.json") << R"({"objects": [{"name": "Cut short")";
        return assets();
    }
};

// A push whose scene does not open gives the scene back as it was: the buttons and toggles work again, the
// picture and sound fade back in, the time scale is what it was, the load's error is the only one, and the
// next push opens a scene.
TEST_F(Scene_Opening_Failure, ASceneThatDoesNotOpenGivesTheSceneBack) {
    struct Case {
        const char* title;
        const char* scene;
        bool fading;
        bool paused; // pushed from a paused game, as the return dialog's confirm button is
    };
    const Case cases[] = {
        {"a scene not in the list", "Nowhere", true, false},
        {"a scene file that does not load", "Broken", true, false},
        {"without fading", "Broken", false, false},
        {"from a paused game", "Nowhere", true, true},
    };
    rt.scene()->createNode("Game_Controller").add<Game_Controller_CS>();
    UI_Fade_Control_CS* f = fader(0.25f);
    Engine::Node& go = button("Go");
    auto* opener = go.add<Scene_Open_CS>();
    Engine::Node& other = button("Other");
    other.get<Engine::UiImage>()->setEnabled(false); // hidden before the push: stays hidden
    auto* toggle = rt.scene()->createNode("Sound_Toggle", canvas).add<Engine::UiToggle>();
    // 20 frames are a third of a second, more than the fader's 0.25.
    for (int i = 0; i < 20; ++i)
        frame(); // the scene's fade-in is over
    Engine::UiImage& image = *f->Fade_Image;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Set in every case, so each one starts from a known time scale: 1 when running, 0 when
        // paused.
        Game_Controller_CS::Instance->Pause(c.paused);
        // What the load itself logs when it fails.
        int errorsBefore = rt.log().errorCount();
        EXPECT_FALSE(rt.loadScene(c.scene));
        // Loading directly first measures how many errors the load logs by itself. The push below
        // must add exactly that number; one more would come from the opener.
        const int loadErrors = rt.log().errorCount() - errorsBefore;
        ASSERT_GE(loadErrors, 1);
        errorsBefore = rt.log().errorCount();

        opener->Scene_Name = c.scene;
        c.fading ? opener->Button_Push() : opener->Button_Push_Without_Fading();
        EXPECT_FALSE(go.get<Engine::UiButton>()->interactable);
        float darkest = 0, quietest = 1;
        // Fading out and back in takes about 15 frames each, so 40 leave some to spare. The
        // extremes are collected on the way because the end state, clear picture and full volume,
        // is the same with or without a fade.
        for (int i = 0; i < 40; ++i) {
            frame();
            darkest = std::max(darkest, image.color.a);
            quietest = std::min(quietest, rt.audio().listenerVolume());
        }
        EXPECT_EQ(rt.scene()->name(), "Start");
        EXPECT_EQ(rt.log().errorCount() - errorsBefore, loadErrors) << "the opener adds no error of its own";
        EXPECT_TRUE(go.get<Engine::UiButton>()->interactable);
        EXPECT_TRUE(other.get<Engine::UiButton>()->interactable);
        // The picture hidden beforehand stays hidden while the label comes back: the opener
        // restores what the push changed and does not simply switch everything on.
        EXPECT_FALSE(other.get<Engine::UiImage>()->enabled());
        EXPECT_TRUE(other.findChild("Label")->get<Engine::UiText>()->enabled());
        EXPECT_TRUE(toggle->interactable);
        EXPECT_FLOAT_EQ(image.color.a, 0) << "faded back in";
        EXPECT_FLOAT_EQ(rt.audio().listenerVolume(), 1);
        if (c.fading) {
            EXPECT_GT(darkest, 0.9f) << "it had faded out";
            EXPECT_LT(quietest, 0.1f);
        } else {
            EXPECT_FLOAT_EQ(darkest, 0) << "no fade without fading";
            EXPECT_FLOAT_EQ(quietest, 1);
        }
        // A fading push freezes the clock too, so giving it back means 0 for the paused game and 1
        // for the others, not always 1.
        EXPECT_FLOAT_EQ(rt.clock().timeScale(), c.paused ? 0 : 1);
        EXPECT_EQ(Game_Controller_CS::Is_Paused, c.paused);
        // A failed push leaves no scene name behind, neither the one it tried nor that of the
        // running scene.
        EXPECT_EQ(General_Settings_CS::Current_Scene_Name, "");
    }

    // The last case left the game paused.
    Game_Controller_CS::Instance->Pause(false);
    opener->Scene_Name = "Start";
    opener->Button_Push_Without_Fading();
    frame();
    // "Start" has no objects in its file, so "Go" can only be missing if the scene was really
    // loaded again. The same opener did this after four failed pushes, and it is gone with the old
    // scene now.
    EXPECT_EQ(rt.scene()->find("Go"), nullptr) << "the next push opens the scene";
}

} // namespace
