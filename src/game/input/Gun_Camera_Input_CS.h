#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

class Gun_Camera_CS;

// The pinch input of the gun sight, on the gun camera's object: two free fingers spreading or closing write
// the sight's zoom demand, the relative change of their distance since the last frame times 4 (the sight
// answers twice as strongly as the orbit views; spreading zooms in, a negative demand); 0 in a frame
// without a pinch, since the sight zooms by each frame's demand once. On a desktop the mouse wheel is such
// a pinch.
class Gun_Camera_Input_CS : public Engine::Component {
    OAKRUN_COMPONENT(Gun_Camera_Input_CS, Engine::Component)
public:
    void Prepare(Gun_Camera_CS* gunCameraScript);
    // Called by the gun camera every frame while it is on, right before it zooms.
    void Get_Input();

    bool Is_Zooming() const { return isZooming; }

private:
    Engine::Handle<Gun_Camera_CS> gunCameraScript;
    bool isZooming = false;
    float previousDist = 0;
};

} // namespace Brackenfold::Oakrun
