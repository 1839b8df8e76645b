// Leaving and entering scenes: the scene-opening buttons, the fader and the return-to-menu dialog.

#include "engine/audio/AudioDevice.h"
#include "engine/audio/SoundSource.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/frame/Confirm_Return_To_Menu_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Scene_Open_CS.h"
#include "game/frame/UI_Fade_Control_CS.h"

#include <functional>

namespace Brackenfold::Oakrun {

// ---- fader ------------------------------------------------------------------------------------------------

void UI_Fade_Control_CS::onBegin() {
    // An image assigned beforehand wins over the one on this object. With neither, the fade still
    // drives the volume.
    if (!Fade_Image) Fade_Image = node().get<Engine::UiImage>();
    startRoutine("Fade_In", Fade_In());
}

void UI_Fade_Control_CS::show(float alpha, float volume) {
    if (Engine::UiImage* image = Fade_Image.get()) image->color.a = alpha; // red, green and blue stay
    services().audio().setListenerVolume(volume);
}

// Runs on unscaled time, so it also moves while the game is frozen. With a Fade_Time of 2, half a
// second in gives alpha 0.75 and volume 0.25. A Fade_Time of 0 skips the loop, and with it the
// division.
Engine::Routine UI_Fade_Control_CS::Fade_In() {
    for (float t = 0; t < Fade_Time;) {
        show(1 - t / Fade_Time, t / Fade_Time);
        t += time().unscaledDeltaTime();
        co_await Engine::Wait::nextFrame();
    }
    // The loop ends before it shows the final values, so this sets a fully clear picture and full
    // volume exactly.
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
    // The buttons go first because the routine then waits over several frames, in which a second
    // push must not start another opening.
    Disable_Buttons();
    startRoutine("Open", Open(true));
}

void Scene_Open_CS::Button_Push_Without_Fading() {
    Disable_Buttons();
    startRoutine("Open", Open(false));
}

// Notes just what was on at the push, so that Enable_Buttons does not switch on a control or
// graphic that was already off.
void Scene_Open_CS::Disable_Buttons() {
    disabledButtons.clear();
    disabledToggles.clear();
    hiddenGraphics.clear();
    auto hide = [this](Engine::Component* graphic) {
        // This also keeps a graphic found under two nested buttons from being listed twice.
        if (!graphic->enabled()) return;
        graphic->setEnabled(false);
        hiddenGraphics.emplace_back(graphic);
    };
    // Null when this object has no button; then no button matches and the graphics of all of them
    // are hidden.
    const Engine::UiButton* pushed = node().get<Engine::UiButton>();
    for (Engine::UiButton* button : scene().findAll<Engine::UiButton>()) {
        if (button->interactable) disabledButtons.emplace_back(button);
        button->interactable = false;
        if (button == pushed) continue;
        for (Engine::UiImage* image : button->node().findAllInChildren<Engine::UiImage>())
            hide(image);
        for (Engine::UiText* text : button->node().findAllInChildren<Engine::UiText>())
            hide(text);
    }
    for (Engine::UiToggle* toggle : scene().findAll<Engine::UiToggle>()) {
        if (toggle->interactable) disabledToggles.emplace_back(toggle);
        toggle->interactable = false;
    }
}

// The handles are resolved again because objects may have gone since the push; those are skipped.
void Scene_Open_CS::Enable_Buttons() {
    for (const auto& button : disabledButtons)
        if (Engine::UiButton* b = button.get()) b->interactable = true;
    for (const auto& toggle : disabledToggles)
        if (Engine::UiToggle* t = toggle.get()) t->interactable = true;
    for (const auto& graphic : hiddenGraphics)
        if (Engine::Component* g = graphic.get()) g->setEnabled(true);
    disabledButtons.clear();
    disabledToggles.clear();
    hiddenGraphics.clear();
}

Engine::Routine Scene_Open_CS::Open(bool fading) {
    // Must be read before the freeze, or a failed opening would restore 0.
    timeScaleBeforePush = services().clock().timeScale();
    services().clock().setTimeScale(0); // the game freezes
    if (pushSound)
        if (Engine::SoundSource* source = node().get<Engine::SoundSource>()) source->playOver(pushSound);
    bool fadedOut = false;
    // The fade runs as the fader's own routine while this one counts the same length in parallel.
    // Both use unscaled time, since scaled time stands still at a time scale of 0.
    if (UI_Fade_Control_CS* fader = UI_Fade_Control_CS::Instance.get(); fading && fader) {
        fader->startRoutine("Fade_Out", fader->Fade_Out());
        fadedOut = true;
        const float fadeTime = fader->Fade_Time;
        for (float t = 0; t < fadeTime;) {
            co_await Engine::Wait::nextFrame();
            t += time().unscaledDeltaTime();
        }
    }
    // The clock is a service and not part of the scene, so the freeze is lifted before the next
    // scene is requested.
    services().clock().setTimeScale(1);
    if (Scene_Name.empty()) Scene_Name = scene().name();
    const std::string previousSceneName = General_Settings_CS::Current_Scene_Name;
    General_Settings_CS::Current_Scene_Name = Scene_Name;
    // A load that fails at the end of the frame leaves this scene, and this button, in place.
    std::function<void()> failed = [self = Engine::Handle<Scene_Open_CS>(this), fadedOut, previousSceneName] {
        // The callback may run after this routine has ended, so it holds a handle and its own
        // copies of the values. If the button is gone by then, nothing is restored.
        if (Scene_Open_CS* opener = self.get()) opener->Open_Failed(fadedOut, previousSceneName);
    };
    // A false return means the request was refused at once, so the recovery runs here; otherwise
    // the callback stays with the request.
    if (!services().requestScene(Scene_Name, failed)) failed();
}

void Scene_Open_CS::Open_Failed(bool fadedOut, const std::string& previousSceneName) {
    // The runtime has logged why; the scene goes on as it was before the push.
    log().info("'" + node().name() + "': scene '" + Scene_Name + "' did not open; back to '" +
               scene().name() + "'.");
    General_Settings_CS::Current_Scene_Name = previousSceneName;
    services().clock().setTimeScale(timeScaleBeforePush);
    Enable_Buttons();
    if (UI_Fade_Control_CS* fader = UI_Fade_Control_CS::Instance.get(); fadedOut && fader) {
        // Both routines set the same alpha and volume, so one left running would fight the new
        // fade. The names must match those given to startRoutine.
        fader->stopRoutine("Fade_Out");
        fader->stopRoutine("Fade_In"); // the scene's own, if it was still running
        fader->startRoutine("Fade_In", fader->Fade_In());
    }
}

// ---- return-to-menu dialog --------------------------------------------------------------------------------

void Confirm_Return_To_Menu_CS::onBegin() {
    thisCanvas = node().get<Engine::UiCanvas>();
    thisAudioSource = node().get<Engine::SoundSource>();
    if (Engine::UiCanvas* canvas = thisCanvas.get()) canvas->setEnabled(false);
}

// Opening pauses the game, shows this canvas and hides the listed ones; closing does the reverse
// and enables each listed canvas that still exists, whatever its earlier state. Without a
// controller the canvases still switch.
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
