// Scene-opening buttons, fades on real time, and the return-to-menu dialog.

#include "engine/audio/AudioDevice.h"
#include "engine/scene/Runtime.h"
#include "game/frame/Confirm_Return_To_Menu_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Register_Game_Components.h"
#include "game/frame/Scene_Open_CS.h"
#include "game/frame/UI_Fade_Control_CS.h"

#include <gtest/gtest.h>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;

class Scene_Opening : public ::testing::Test {
protected:
    Scene_Opening() : rt({OAKRUN_TEST_ASSET_DIR}, &Register_Game_Components) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        Engine::audioOf(rt).chooseOutput(Engine::AudioOutput::Silent);
        EXPECT_TRUE(rt.loadScene("Sample")); // a listed scene, so that it can be opened again
        canvas = &rt.scene()->createNode("Canvas");
        canvas->add<Engine::UiCanvas>();
    }
    ~Scene_Opening() override {
        rt.clock().setTimeScale(1);
        General_Settings_CS::Current_Scene_Name.clear();
    }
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
        n.add<Engine::UiImage>()->color = {0.1f, 0.2f, 0.3f, 1};
        auto* f = n.add<UI_Fade_Control_CS>();
        f->Fade_Time = seconds;
        return f;
    }
    void frame() { rt.frame(1.0f / 60); }

    Engine::Runtime rt;
    Engine::Node* canvas = nullptr;
};

TEST_F(Scene_Opening, AFadedPushFreezesTheGameForTheFadeTimeOfRealTimeThenLoads) {
    fader(0.5f);
    Engine::Node& menu = button("To_Menu");
    auto* opener = menu.add<Scene_Open_CS>();
    opener->Scene_Name = "01_Menu";
    frame();
    for (int i = 0; i < 40; ++i)
        frame(); // the fade-in is over
    EXPECT_FLOAT_EQ(Engine::audioOf(rt).listenerVolume(), 1);
    EXPECT_FLOAT_EQ(UI_Fade_Control_CS::Instance->Fade_Image->color.a, 0);

    opener->Button_Push();
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 0) << "frozen at once";
    int frames = 0;
    while (rt.scene()->name() == "Sample" && frames < 200) {
        frame();
        ++frames;
    }
    EXPECT_EQ(rt.scene()->name(), "01_Menu");
    EXPECT_NEAR(frames, 30, 1) << "half a second of real time at 60 frames a second, time scale 0 or not";
    EXPECT_FLOAT_EQ(rt.clock().timeScale(), 1);
    EXPECT_EQ(General_Settings_CS::Current_Scene_Name, "01_Menu");
    EXPECT_LT(Engine::audioOf(rt).listenerVolume(), 0.05f) << "the next scene starts nearly silent";
}

TEST_F(Scene_Opening, OnlyThePushedButtonStaysAndNothingRespondsAnyMore) {
    Engine::Node& go = button("Go");
    auto* opener = go.add<Scene_Open_CS>();
    opener->Scene_Name = "01_Menu";
    Engine::Node& other = button("Other");
    auto* toggle = rt.scene()->createNode("Sound_Toggle", canvas).add<Engine::UiToggle>();
    frame();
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
    frame();
    EXPECT_EQ(rt.scene()->name(), "01_Menu");
}

TEST_F(Scene_Opening, AnEmptySceneNameOpensTheCurrentSceneAgain) {
    button("Restart").add<Scene_Open_CS>()->Button_Push();
    frame();
    EXPECT_EQ(rt.scene()->name(), "Sample");
    EXPECT_EQ(General_Settings_CS::Current_Scene_Name, "Sample");
    EXPECT_EQ(rt.scene()->find("Restart"), nullptr) << "a fresh copy of the scene";
}

TEST_F(Scene_Opening, TheReturnDialogPausesWhileOpenAndHidesTheCanvasesItNames) {
    rt.scene()->createNode("Game_Controller").add<Game_Controller_CS>();
    Engine::Node& dialogNode = rt.scene()->createNode("Return_Dialog");
    auto* dialogCanvas = dialogNode.add<Engine::UiCanvas>();
    auto* dialog = dialogNode.add<Confirm_Return_To_Menu_CS>();
    dialog->disabledCanvases = {canvas->get<Engine::UiCanvas>()};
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
    rt.clock().setTimeScale(0);
    frame(); // begin: alpha 1, volume 0
    Engine::UiImage& image = *f->Fade_Image;
    EXPECT_FLOAT_EQ(image.color.a, 1);
    for (int i = 0; i < 30; ++i)
        frame();
    EXPECT_NEAR(image.color.a, 0.5f, 0.02f);
    EXPECT_NEAR(Engine::audioOf(rt).listenerVolume(), 0.5f, 0.02f);
    for (int i = 0; i < 31; ++i)
        frame();
    EXPECT_FLOAT_EQ(image.color.a, 0);
    EXPECT_FLOAT_EQ(Engine::audioOf(rt).listenerVolume(), 1);
    EXPECT_FLOAT_EQ(image.color.r, 0.1f);
    EXPECT_FLOAT_EQ(image.color.b, 0.3f);
}

} // namespace
