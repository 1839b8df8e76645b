#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace Brackenfold::Oakrun {

// The remote camera of a battle scene, as far as the camera manager and the drag and pinch inputs use it:
// the point of the tank it watches, its on/off toggle and its demand fields. Its view (the level's camera
// points, the look-at and the zoom) comes with the remote camera; until then no scene places it.
class RC_Camera_CS : public Engine::Component {
    OAKRUN_COMPONENT(RC_Camera_CS, Engine::Component)
public:
    float Zoom_Input = 0;       // written by the pinch input; positive widens
    float Horizontal_Input = 0; // written by the drag input
    float Vertical_Input = 0;
    bool Is_Enabled = false; // the remote camera is on

    static inline Engine::Handle<RC_Camera_CS> Instance;

    // The point of the newly selected tank to watch.
    void Set_Target(Engine::Transform* targetTransform);
    // A toggle, called by the camera manager only: on if it is off, off if it is on.
    void Switch_RC_Camera();

    Engine::Transform* Target() const;

    void onCreate() override;

private:
    Engine::Handle<Engine::Node> targetTransform;
};

} // namespace Brackenfold::Oakrun
