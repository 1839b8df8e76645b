#pragma once

#include "engine/audio/SoundClip.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiElements.h"

#include <memory>
#include <string>
#include <vector>

namespace Brackenfold::Oakrun {

// A button that opens a scene: it freezes the game, fades picture and sound out (when the scene has a
// fader), sets the time scale back to 1 and loads the scene. It works once: after the push every button of
// the scene stops responding and every other button disappears; toggles can no longer be changed.
//
// When the scene does not open (its name is not in the scene list, or its file does not load; the runtime
// logs the error), the scene goes on as before the push: the buttons and toggles are given back, the time
// scale is restored, and the picture and sound fade back in.
class Scene_Open_CS : public Engine::Component {
    OAKRUN_COMPONENT(Scene_Open_CS, Engine::Component)
public:
    std::string Scene_Name; // empty: reload the scene that is open now
    std::shared_ptr<Engine::SoundClip> pushSound;

    void Button_Push();
    void Button_Push_Without_Fading();

    static void describe(Engine::ClassBuilder<Scene_Open_CS>& c) {
        c.field("Scene_Name", &Scene_Open_CS::Scene_Name);
        c.field("pushSound", &Scene_Open_CS::pushSound);
        c.receive<&Scene_Open_CS::Button_Push>("Button_Push");
        c.receive<&Scene_Open_CS::Button_Push_Without_Fading>("Button_Push_Without_Fading");
    }

private:
    void Disable_Buttons();
    void Enable_Buttons();
    Engine::Routine Open(bool fading);
    void Open_Failed(bool fadedOut, const std::string& previousSceneName);

    // What the push turned off, to give back if the scene does not open.
    std::vector<Engine::Handle<Engine::UiButton>> disabledButtons;
    std::vector<Engine::Handle<Engine::UiToggle>> disabledToggles;
    std::vector<Engine::Handle<Engine::Component>> hiddenGraphics; // images and texts of the other buttons
    float timeScaleBeforePush = 1;
};

} // namespace Brackenfold::Oakrun
