#pragma once

// Where the sound is heard from: its object's placement, taken every frame after every onFrame. Of the
// listeners that are enabled on active objects, the one enabled last is live; when it goes, the one enabled
// before it takes over.

#include "engine/scene/Component.h"

namespace Brackenfold::Engine {

class SoundListener : public Component {
    OAKRUN_COMPONENT(SoundListener, Component)
public:
    // True when this is the listener the sound is heard from.
    bool isCurrent() const;

    void onEnabled() override;
    void onDisabled() override;
    void onLateFrame() override;
};

} // namespace Brackenfold::Engine
