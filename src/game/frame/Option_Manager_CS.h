#pragma once

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundSource.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiElements.h"

#include <memory>
#include <vector>

namespace Brackenfold::Oakrun {

// The options screen: rendering scale, frame rate, sound and the frames-per-second text. It edits the live
// option record and applies each option at once; every scene that has it applies the stored options when it
// starts. The render pipeline and the mixer are the engine's own (the presenter and the audio device), so
// they need no fields here.
class Option_Manager_CS : public Engine::Component {
    OAKRUN_COMPONENT(Option_Manager_CS, Engine::Component)
public:
    Engine::Handle<Engine::Node> optionObject;
    Engine::Handle<Engine::Node> licenseObject;
    std::vector<Engine::Handle<Engine::UiCanvas>> disabledCanvases;
    Engine::Handle<Engine::Node> renderingTogglesParent;
    Engine::Handle<Engine::Node> targetFpsTogglesParent;
    Engine::Handle<Engine::UiToggle> soundToggle;
    Engine::Handle<Engine::UiToggle> fpsToggle;
    Engine::Handle<Engine::UiText> fpsText;
    std::shared_ptr<Engine::SoundClip> openSound;
    std::shared_ptr<Engine::SoundClip> closeSound;
    std::shared_ptr<Engine::SoundClip> licenseSound;

    bool isReady = false;
    Engine::Handle<Engine::UiCanvas> thisCanvas;
    std::vector<Engine::Handle<Engine::UiToggle>> renderingToggles;
    std::vector<Engine::Handle<Engine::UiToggle>> targetFPSToggles;
    Engine::Handle<Engine::SoundSource> thisAudioSource;

    // Render scale by `Rendering_Index`; any other index renders at 1.
    static float Render_Scale(int renderingIndex);

    void Switch_Option_Canvas(bool isOpened);
    void Switch_License_Object(bool isOpened);
    void Rendering(Engine::UiToggle* toggle);
    void Target_FPS(Engine::UiToggle* toggle);
    void Sound(Engine::UiToggle* toggle);
    void FPS(Engine::UiToggle* toggle);

    void onBegin() override;

    static void describe(Engine::ClassBuilder<Option_Manager_CS>& c);

private:
    void Apply_Rendering();
    void Apply_Frame_Rate();
    void Apply_Sound();
    void Apply_FPS_Text();
    void play(const std::shared_ptr<Engine::SoundClip>& clip);
};

} // namespace Brackenfold::Oakrun
