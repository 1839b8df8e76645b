/*
 * Shows the reticle image while the gun camera is on and scales it with the zoom. While the game
 * is paused it keeps its last state.
 */
#include "game/weapons/Reticle_Control_CS.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Node.h"
#include "game/cameras/Gun_Camera_CS.h"
#include "game/frame/Game_Controller_CS.h"

#include <cmath>
#include <string>

namespace Brackenfold::Oakrun {

// The ratio of the half-angle tangents is the magnification: from 60 degrees down to 30 it is
// 0.577 / 0.268, about 2.15. A current angle of 0 would divide by zero and gives 1 instead.
float Reticle_Control_CS::Scale_For(float widestFOV, float currentFOV) {
    const float half = Engine::kDeg2Rad * 0.5f;
    const float current = std::tan(currentFOV * half);
    return current > 0 ? std::tan(widestFOV * half) / current : 1.0f;
}

void Reticle_Control_CS::onBegin() {
    thisImage = node().get<Engine::UiImage>();
    if (thisImage) return;
    std::string line = "'UiImage' is not found on '";
    line.append(node().path()).append("'; the reticle cannot be shown.");
    log().warning(line);
    setEnabled(false);
}

void Reticle_Control_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    Engine::UiImage* image = thisImage.get();
    if (!image) return;
    const Gun_Camera_CS* gunCamera = Gun_Camera_CS::Instance.get();
    const bool on = gunCamera && gunCamera->Is_On();
    // The image is switched only when its state differs.
    if (image->enabled() != on) image->setEnabled(on);
    if (!on) return;
    // The camera exists here, since a missing one counts as off and has already returned.
    const float s = Scale_For(gunCamera->FOV.y, gunCamera->Gun_Camera->fieldOfView);
    if (Engine::UiRect* rect = node().get<Engine::UiRect>()) rect->scale = {s, s};
}

} // namespace Brackenfold::Oakrun
