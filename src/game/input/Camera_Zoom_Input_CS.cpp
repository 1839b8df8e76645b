#include "game/input/Camera_Zoom_Input_CS.h"

#include "engine/runtime/Services.h"
#include "game/cameras/Camera_Zoom_CS.h"
#include "game/input/Touch_Observer_CS.h"

#include <vector>

namespace Brackenfold::Oakrun {

void Camera_Zoom_Input_CS::Prepare(Camera_Zoom_CS* zoom) {
    zoomScript = zoom;
}

void Camera_Zoom_Input_CS::Get_Input() {
    Camera_Zoom_CS* zoom = zoomScript.get();
    if (!zoom) return;
    const std::vector<Engine::Touch>& touches = Touch_Observer_CS::Scene_Free_Touches();

    if (!isZooming) {
        if (touches.size() == 2) {
            isZooming = true;
            previousDist = Engine::distance(touches[0].position, touches[1].position);
        }
        zoom->Zoom_Input = 0;
        return;
    }
    if (touches.size() != 2) {
        isZooming = false; // the pinch ends; the last frame's change has been zoomed already
        zoom->Zoom_Input = 0;
        return;
    }
    const float d = Engine::distance(touches[0].position, touches[1].position);
    // Spreading the fingers zooms in (a negative demand narrows the view).
    zoom->Zoom_Input = -(d - previousDist) / services().screenSize().x * 2.0f;
    previousDist = d;
}

} // namespace Brackenfold::Oakrun
