/*
 * Measures a two-finger pinch from frame to frame and writes it to the gun camera as a zoom
 * demand, with isZooming and previousDist carrying the pinch between calls.
 */
#include "game/input/Gun_Camera_Input_CS.h"

#include "engine/runtime/Services.h"
#include "game/cameras/Gun_Camera_CS.h"
#include "game/input/Touch_Observer_CS.h"

#include <vector>

namespace Brackenfold::Oakrun {

void Gun_Camera_Input_CS::Prepare(Gun_Camera_CS* gunCamera) {
    gunCameraScript = gunCamera;
}

void Gun_Camera_Input_CS::Get_Input() {
    Gun_Camera_CS* gunCamera = gunCameraScript.get();
    if (!gunCamera) return;
    const std::vector<Engine::Touch>& touches = Touch_Observer_CS::Scene_Free_Touches();

    // The first frame of a pinch only records the distance; otherwise the demand would be measured
    // against an earlier pinch.
    if (!isZooming) {
        if (touches.size() == 2) {
            isZooming = true;
            previousDist = Engine::distance(touches[0].position, touches[1].position);
        }
        gunCamera->Zoom_Input = 0;
        return;
    }
    if (touches.size() != 2) {
        isZooming = false; // the pinch ends; the last frame's change has been zoomed already
        gunCamera->Zoom_Input = 0;
        return;
    }
    const float d = Engine::distance(touches[0].position, touches[1].position);
    // On a screen 1000 pixels wide, spreading from 200 to 220 pixels gives -0.08.
    gunCamera->Zoom_Input = -(d - previousDist) / services().screenSize().x * 4.0f;
    previousDist = d;
}

} // namespace Brackenfold::Oakrun
