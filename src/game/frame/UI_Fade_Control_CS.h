#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiElements.h"

namespace Brackenfold::Oakrun {

// Fades the picture and the sound in at the start of its scene and out before a scene change, over
// `Fade_Time` seconds of real time (it runs while the game is frozen). Only the image's alpha changes.
class UI_Fade_Control_CS : public Engine::Component {
    OAKRUN_COMPONENT(UI_Fade_Control_CS, Engine::Component)
public:
    static inline Engine::Handle<UI_Fade_Control_CS> Instance;

    Engine::Handle<Engine::UiImage> Fade_Image; // if not set, the image on the same object
    float Fade_Time = 1;

    // Started by name ("Fade_Out") by the scene opener.
    Engine::Routine Fade_Out();
    // Started by name ("Fade_In") at the start of the scene, and by the scene opener when the scene it
    // faded out for does not open.
    Engine::Routine Fade_In();

    void onCreate() override { Instance = this; }
    void onBegin() override;

    static void describe(Engine::ClassBuilder<UI_Fade_Control_CS>& c) {
        c.field("Fade_Image", &UI_Fade_Control_CS::Fade_Image);
        c.field("Fade_Time", &UI_Fade_Control_CS::Fade_Time);
    }

private:
    void show(float alpha, float volume);
};

} // namespace Brackenfold::Oakrun
