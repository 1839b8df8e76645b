/*
 * Keeps the enabled listeners in a shared list, newest last, and each frame lets only the current
 * one hand its placement to the audio state.
 */
#include "engine/audio/SoundListener.h"

#include "engine/audio/AudioState.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <algorithm>

namespace Brackenfold::Engine {

bool SoundListener::isCurrent() const {
    if (!scene().hasRuntime()) return false;
    return audioOf(*this).currentListener() == this;
}

void SoundListener::onEnabled() {
    auto& list = audioOf(*this).state()->listeners;
    // Removing itself first keeps one entry per listener, so enabling again moves it to the end;
    // handles that have gone empty are dropped too.
    std::erase_if(list, [this](const Handle<SoundListener>& h) { return !h || h.get() == this; });
    list.emplace_back(this);
}

void SoundListener::onDisabled() {
    auto& list = audioOf(*this).state()->listeners;
    std::erase_if(list, [this](const Handle<SoundListener>& h) { return !h || h.get() == this; });
}

void SoundListener::onLateFrame() {
    AudioDevice& audio = audioOf(*this);
    if (audio.currentListener() != this) return;
    const Transform& t = transform();
    audio.state()->placeListener(t.position(), t.forward(), t.up());
}

} // namespace Brackenfold::Engine
