// Frame counter, battery gauge, tablet adjustment, Japanese texts and the web-page button.

#include "engine/runtime/Runtime.h"
#include "game/frame/Battery_Manager_CS.h"
#include "game/frame/FPS_Counter_CS.h"
#include "game/frame/Open_URL_CS.h"
#include "game/frame/UI_Adjuster_CS.h"
#include "game/frame/UI_Switch_Language_CS.h"

#include <gtest/gtest.h>

namespace {

using namespace Brackenfold;
using namespace Brackenfold::Oakrun;

// Each test builds one screen component on a node of a fresh runtime, steps whole frames by hand
// and reads the result back from the widget beside it. Frames are given their length in seconds,
// so rates and delays come out the same on any machine. The log is captured but not printed, which
// lets the battery and web-page tests check a message as their result.
class Screen_Utilities : public ::testing::Test {
protected:
    Screen_Utilities() : rt({}) {
        rt.log().setCapture(true);
        rt.log().setPrinting(false);
        scene = &rt.newScene("Battle");
    }
    Engine::Runtime rt;
    Engine::Scene* scene = nullptr;
};

TEST_F(Screen_Utilities, TheCounterShowsWholeFramesPerSecondEvenWhilePaused) {
    Engine::Node& n = scene->createNode("FPS_Text");
    auto* text = n.add<Engine::UiText>();
    n.add<FPS_Counter_CS>();
    std::vector<std::string> shown;
    // Two seconds at 60 a second, the second half with the time scale at 0. A counter fed by
    // scaled time would show another figure there.
    for (int i = 0; i < 120; ++i) {
        if (i == 60) rt.clock().setTimeScale(0); // paused: real time still counts
        rt.frame(1.0f / 60);
        // Only changes are kept. Entry 0 is whatever stood there after the first frame, so the
        // check below starts at 1.
        if (shown.empty() || shown.back() != text->text) shown.push_back(text->text);
    }
    rt.clock().setTimeScale(1);
    ASSERT_GE(shown.size(), 2u);
    // 59 is accepted because a sum of float sixtieths can land just beside the whole second.
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_TRUE(shown[i] == "60 FPS" || shown[i] == "59 FPS") << shown[i];
}

// After a scene change the first figure is counted from the new scene's own frames: never a zero from
// the time before the scene, nor a low figure from a first frame that held the scene's loading.
TEST_F(Screen_Utilities, TheCounterCountsFromTheScenesStart) {
    struct Case {
        const char* title;
        int framesBefore;        // of the scenes before this one, at 60 a second
        float firstFrameSeconds; // the new scene's first frame
    };
    // The third case would show the fault most clearly: one frame counted over its own second of
    // loading gives a figure near 1, not 60.
    for (const Case c : {Case{"the first scene", 0, 1.0f / 60}, Case{"after a minute", 3600, 1.0f / 60},
                         Case{"after a load of a second", 600, 1.0f}}) {
        SCOPED_TRACE(c.title);
        for (int i = 0; i < c.framesBefore; ++i)
            rt.frame(1.0f / 60);
        Engine::Node& n = rt.newScene("Next").createNode("FPS_Text");
        auto* text = n.add<Engine::UiText>();
        n.add<FPS_Counter_CS>();
        // Run outside the loop, so that i counts only the frames after the loading frame.
        rt.frame(c.firstFrameSeconds);
        // -1 stands for nothing shown yet. If no text comes within 59 frames it stays -1 and fails
        // the check for 30 below.
        int firstShown = -1;
        for (int i = 1; i < 60 && firstShown < 0; ++i) {
            rt.frame(1.0f / 60);
            if (!text->text.empty()) {
                firstShown = i;
                EXPECT_TRUE(text->text == "60 FPS" || text->text == "59 FPS") << text->text;
            }
        }
        EXPECT_NEAR(firstShown, 30, 1) << "half a second into the scene";
    }
}

TEST_F(Screen_Utilities, TheGaugeStepsRoundHalvesToEven) {
    Engine::Node& icon = scene->createNode("Battery_Icon");
    auto* image = icon.add<Engine::UiImage>();
    auto* animator = icon.add<Engine::UiAnimator>();
    auto* gauge = scene->createNode("Battery").add<Battery_Manager_CS>();
    gauge->iconImage = image;
    // Five pictures for steps 0 to 4, stored in reverse: step s shows picture 4 - s.
    for (int i = 0; i < 5; ++i)
        gauge->batterySprits.push_back(std::make_shared<Engine::Texture>());
    rt.frame(1.0f / 60);
    EXPECT_EQ(gauge->currentRate, 4);
    EXPECT_EQ(image->sprite, gauge->batterySprits[0]) << "a full gauge shows picture 0";

    struct Case {
        float life;
        int step;
    };
    // One step is 25 of life: 62.5 / 25 = 2.5 goes down to 2, while 87.5 / 25 = 3.5 goes up to 4
    // and 1.5 up to 2. 10 gives 0.4, so step 0, the only one that flashes.
    for (const Case c : {Case{50, 2}, Case{62.5f, 2}, Case{87.5f, 4}, Case{37.5f, 2}, Case{10, 0}}) {
        gauge->batteryLife = c.life;
        rt.frame(1.0f / 60);
        EXPECT_EQ(gauge->currentRate, c.step) << c.life;
        EXPECT_EQ(image->sprite, gauge->batterySprits[static_cast<std::size_t>(4 - c.step)]) << c.life;
        EXPECT_EQ(animator->getBool("Flash"), c.step == 0) << c.life;
    }

    gauge->batteryLife = 30;
    // 30 - 45 falls below zero, which logs the message and puts the life back to 100 rather than
    // leaving it at -15.
    gauge->Update_Life(-45);
    EXPECT_FLOAT_EQ(gauge->batteryLife, 100);
    EXPECT_TRUE(rt.log().contains(Engine::LogLevel::Info, "Battery is empty."));
}

TEST_F(Screen_Utilities, TheTabletAdjustmentActsOnlyOnATabletAndAlwaysLeaves) {
    for (const char* model : {"PC", "iPad Pro"}) {
        rt.device().model = model;
        Engine::Node& n = scene->createNode("Panel");
        auto* rect = n.add<Engine::UiRect>();
        rect->position = {0, 10};
        auto* adjuster = n.add<UI_Adjuster_CS>();
        adjuster->adjustHeight = 30;
        // The component has removed itself by the end of this frame on either device, so adjuster
        // must not be used after it.
        rt.frame(1.0f / 60);
        const bool tablet = std::string(model) != "PC";
        EXPECT_FLOAT_EQ(rect->scale.x, tablet ? 0.8f : 1.0f) << model;
        // The height is added to the panel's own: 10 + 30 = 40.
        EXPECT_FLOAT_EQ(rect->position.y, tablet ? 40.0f : 10.0f) << model;
        EXPECT_EQ(n.get<UI_Adjuster_CS>(), nullptr) << model;
    }
}

TEST_F(Screen_Utilities, JapaneseTextsOnlyOnAJapaneseDevice) {
    for (const char* language : {"en", "ja"}) {
        rt.device().language = language;
        // As loaded from a scene file: the fields are set before the creation call, where it acts.
        Engine::Node& m = scene->createNode("Help");
        auto* help = m.add<Engine::UiText>();
        help->text = "Drive";
        help->fontSize = 30;
        // The false holds back the creation call until createPending(), since a text set after
        // that call would come too late.
        auto* loaded =
            static_cast<UI_Switch_Language_CS*>(m.add(UI_Switch_Language_CS::staticClass(), false));
        // The word "return" inside the text marks a line break, as the expected text shows.
        loaded->jpnText = "運転returnする";
        loaded->jpnFont = "vlgothic";
        scene->createPending();
        const bool japanese = std::string(language) == "ja";
        EXPECT_EQ(help->text, japanese ? "運転\nする" : "Drive") << language;
        EXPECT_FLOAT_EQ(help->fontSize, japanese ? 25.0f : 30.0f) << language; // 30 × 0.85 = 25.5, truncated
        EXPECT_EQ(help->font, japanese ? "vlgothic" : "") << language;
        EXPECT_FLOAT_EQ(help->lineSpacing, japanese ? 0.85f : 1.0f) << language;
    }
}

TEST_F(Screen_Utilities, OnlyWebAddressesAreOpened) {
    auto* button = scene->createNode("Licence_Button").add<Open_URL_CS>();
    button->url = "file:///etc/passwd";
    button->Open_URL();
    // The refusal is seen as exactly one warning, so nothing else in this test may warn.
    ASSERT_EQ(rt.log().warningCount(), 1);
}

} // namespace
