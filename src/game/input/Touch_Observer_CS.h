#pragma once

#include "engine/input/InputSource.h"
#include "engine/scene/Component.h"

#include <vector>

namespace Brackenfold::Oakrun {

class Touch_Event_Listener_CS;

// One per battle scene: every frame, the touches that no on-screen control holds (the free touches), which
// the drag and pinch inputs use. A finger is held from the frame it goes down on a button or a stick through
// the frame it lifts, wherever it slides; a finger that went down on the scene stays free. A listener added
// twice is held twice.
class Touch_Observer_CS : public Engine::Component {
    OAKRUN_COMPONENT(Touch_Observer_CS, Engine::Component)
public:
    static inline Engine::Handle<Touch_Observer_CS> instance;

    // The free touches of the current frame, in the platform's order. Valid for this frame only.
    std::vector<Engine::Touch> freeTouchList;

    void Add_Listener_Script(Touch_Event_Listener_CS* listenerScript);
    // Removes the first occurrence, if any.
    void Remove_Listener_Script(Touch_Event_Listener_CS* listenerScript);
    // The free touches, brought up to date if this frame has not done so yet, so a reader that runs before
    // the observer's own frame call still sees this frame's touches.
    const std::vector<Engine::Touch>& Free_Touches();
    // The scene observer's free touches; none when the scene has no observer.
    static const std::vector<Engine::Touch>& Scene_Free_Touches();

    void onCreate() override;
    void onFrame() override;

private:
    void refresh();
    std::vector<Engine::Handle<Touch_Event_Listener_CS>> listenerScripts;
    std::int64_t refreshedFrame = -1;
};

} // namespace Brackenfold::Oakrun
