// Leaving and entering scenes: the scene-opening buttons, the fader and the return-to-menu dialog.

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundSource.h"
#include "engine/scene/Runtime.h"
#include "game/frame/Confirm_Return_To_Menu_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Scene_Open_CS.h"
#include "game/frame/UI_Fade_Control_CS.h"

namespace Brackenfold::Oakrun {

// ---- fader ------------------------------------------------------------------------------------------------

void UI_Fade_Control_CS::onBegin() {
    if (!Fade_Image) Fade_Image = node().get<Engine::UiImage>();
    startRoutine("Fade_In", Fade_In());
}

void UI_Fade_Control_CS::show(float alpha, float volume) {
    if (Engine::UiImage* image = Fade_Image.get()) image->color.a = alpha; // red, green and blue stay
    Engine::audioOf(runtime()).setListenerVolume(volume);
}

Engine::Routine UI_Fade_Control_CS::Fade_In() {
    for (float t = 0; t < Fade_Time;) {
        show(1 - t / Fade_Time, t / Fade_Time);
        t += time().unscaledDeltaTime();
        co_await Engine::Wait::nextFrame();
    }
    show(0, 1);
}

Engine::Routine UI_Fade_Control_CS::Fade_Out() {
    // No last step: the scene is being replaced when the time is up.
    for (float t = 0; t < Fade_Time;) {
        show(t / Fade_Time, 1 - t / Fade_Time);
        t += time().unscaledDeltaTime();
        co_await Engine::Wait::nextFrame();
    }
}

// ---- scene-opening button ---------------------------------------------------------------------------------

void Scene_Open_CS::Button_Push() {
    Disable_Buttons();
    startRoutine("Open", Open(true));
}

void Scene_Open_CS::Button_Push_Without_Fading() {
    Disable_Buttons();
    startRoutine("Open", Open(false));
}

void Scene_Open_CS::Disable_Buttons() {
    const Engine::UiButton* pushed = node().get<Engine::UiButton>();
    for (Engine::UiButton* button : scene().findAll<Engine::UiButton>()) {
        button->interactable = false;
        if (button == pushed) continue;
        for (Engine::UiImage* image : button->node().findAllInChildren<Engine::UiImage>())
            image->setEnabled(false);
        for (Engine::UiText* text : button->node().findAllInChildren<Engine::UiText>())
            text->setEnabled(false);
    }
    for (Engine::UiToggle* toggle : scene().findAll<Engine::UiToggle>())
        toggle->interactable = false;
}

Engine::Routine Scene_Open_CS::Open(bool fading) {
    runtime().clock().setTimeScale(0); // the game freezes
    if (pushSound)
        if (Engine::SoundSource* source = node().get<Engine::SoundSource>()) source->playOver(pushSound);
    if (UI_Fade_Control_CS* fader = UI_Fade_Control_CS::Instance.get(); fading && fader) {
        fader->startRoutine("Fade_Out", fader->Fade_Out());
        const float fadeTime = fader->Fade_Time;
        for (float t = 0; t < fadeTime;) {
            co_await Engine::Wait::nextFrame();
            t += time().unscaledDeltaTime();
        }
    }
    runtime().clock().setTimeScale(1);
    if (Scene_Name.empty()) Scene_Name = scene().name();
    General_Settings_CS::Current_Scene_Name = Scene_Name;
    runtime().requestScene(Scene_Name);
}

// ---- return-to-menu dialog --------------------------------------------------------------------------------

void Confirm_Return_To_Menu_CS::onBegin() {
    thisCanvas = node().get<Engine::UiCanvas>();
    thisAudioSource = node().get<Engine::SoundSource>();
    if (Engine::UiCanvas* canvas = thisCanvas.get()) canvas->setEnabled(false);
}

void Confirm_Return_To_Menu_CS::Switch_Return_Canvas(bool isOpened) {
    if (Game_Controller_CS* controller = Game_Controller_CS::Instance.get())
        controller->Pause(isOpened);
    else
        log().error(
            "'Game_Controller_CS' is not found in the scene; the return dialog cannot pause the game.");
    if (Engine::UiCanvas* canvas = thisCanvas.get()) canvas->setEnabled(isOpened);
    for (const auto& c : disabledCanvases)
        if (Engine::UiCanvas* canvas = c.get()) canvas->setEnabled(!isOpened);
    if (isOpened && openSound)
        if (Engine::SoundSource* source = thisAudioSource.get()) source->playOver(openSound);
}

} // namespace Brackenfold::Oakrun
