#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Engine {
class SoundListener;
}

namespace Brackenfold::Oakrun {

// On a placeholder listener object of a scene: keeps the sound listener on its object only while the
// scene has no other one, and at most until the first frame (by then the scene's camera has its own).
class Dummy_Audio_Listener_CS : public Engine::Component {
    OAKRUN_COMPONENT(Dummy_Audio_Listener_CS, Engine::Component)
public:
    void onCreate() override;
    void onFrame() override;

private:
    void Remove_Listener();

    Engine::Handle<Engine::SoundListener> thisAudioListener;
};

} // namespace Brackenfold::Oakrun
