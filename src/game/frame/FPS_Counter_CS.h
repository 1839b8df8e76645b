#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/UiElements.h"

#include <string>

namespace Brackenfold::Oakrun {

// Shows the frame rate about twice a second, counted in real time (pausing does not change it). The first
// figure is counted from the scene's first frames; until then the text keeps what it shows.
class FPS_Counter_CS : public Engine::Component {
    OAKRUN_COMPONENT(FPS_Counter_CS, Engine::Component)
public:
    Engine::Handle<Engine::UiText> thisText;
    static inline const std::string textFormat = "{0} FPS";
    int ignoredFrames = 0;
    float previousTime = 0;
    float deltaTime = 0;

    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<FPS_Counter_CS>& c) {
        c.field("thisText", &FPS_Counter_CS::thisText);
    }

private:
    bool windowStarted = false; // the first window starts in the frame of the begin call
};

} // namespace Brackenfold::Oakrun
