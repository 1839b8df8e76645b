#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

class Camera_Zoom_CS;

// The pinch input of an orbit pivot, on the pivot's object: two free fingers spreading or closing write
// the zoom demand, the relative change of their distance since the last frame (spreading zooms in, a
// negative demand); 0 in a frame without a pinch. The zoom takes each frame's demand once.
class Camera_Zoom_Input_CS : public Engine::Component {
    OAKRUN_COMPONENT(Camera_Zoom_Input_CS, Engine::Component)
public:
    void Prepare(Camera_Zoom_CS* zoomScript);
    // Called by the zoom component every frame while its camera is live, right before it zooms.
    void Get_Input();

    bool Is_Zooming() const { return isZooming; }

private:
    Engine::Handle<Camera_Zoom_CS> zoomScript;
    bool isZooming = false;
    float previousDist = 0;
};

} // namespace Brackenfold::Oakrun
