#pragma once

#include "engine/audio/SoundClip.h"
#include "engine/scene/Component.h"

#include <memory>
#include <string>

namespace Brackenfold::Oakrun {

// A button that opens a scene: it freezes the game, fades picture and sound out (when the scene has a
// fader), sets the time scale back to 1 and loads the scene. It works once: after the push every button of
// the scene stops responding and every other button disappears; toggles can no longer be changed.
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
    Engine::Routine Open(bool fading);
};

} // namespace Brackenfold::Oakrun
