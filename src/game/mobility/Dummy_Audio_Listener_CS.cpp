#include "game/mobility/Dummy_Audio_Listener_CS.h"

#include "engine/audio/SoundListener.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace Brackenfold::Oakrun {

void Dummy_Audio_Listener_CS::onCreate() {
    thisAudioListener = node().get<Engine::SoundListener>();
    if (!thisAudioListener) {
        setEnabled(false);
        scene().destroy(*this);
        return;
    }
    if (scene().findAll<Engine::SoundListener>().size() >= 2) Remove_Listener();
}

void Dummy_Audio_Listener_CS::onFrame() {
    Remove_Listener();
}

// Both go at the end of the frame; the listener stops being heard from at once.
void Dummy_Audio_Listener_CS::Remove_Listener() {
    if (Engine::SoundListener* listener = thisAudioListener.get()) {
        listener->setEnabled(false);
        scene().destroy(*listener);
    }
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
