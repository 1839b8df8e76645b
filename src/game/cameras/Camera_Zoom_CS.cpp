/*
 * Zooms an orbit camera by changing its field of view. onBegin takes the starting value from the
 * camera and binds the pinch input; onFrame then polls that input, scales and clamps the target,
 * and eases the current value towards it.
 */
#include "game/cameras/Camera_Zoom_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/Node.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/input/Camera_Zoom_Input_CS.h"

#include <string>

namespace Brackenfold::Oakrun {

namespace {

constexpr float kResetFOV = 60;

} // namespace

void Camera_Zoom_CS::onBegin() {
    if (Engine::Camera* camera = thisCamera.get()) {
        targetFOV = currentFOV = camera->fieldOfView;
    } else {
        std::string line = "'thisCamera' is not assigned in the 'Camera_Zoom_CS' of '";
        line.append(node().path()).append("'.");
        log().error(line);
    }
    if (Camera_Zoom_Input_CS* input = node().get<Camera_Zoom_Input_CS>()) {
        inputScript = input;
        input->Prepare(this);
    } else {
        std::string line = "'Camera_Zoom_Input_CS' is not found on '";
        line.append(node().path()).append("'; the camera cannot be zoomed by pinching.");
        log().warning(line);
    }
}

void Camera_Zoom_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    Engine::Camera* camera = thisCamera.get();
    if (!camera || !camera->enabled()) return;
    if (Camera_Zoom_Input_CS* input = inputScript.get()) input->Get_Input();
    // The demand is relative to the present target: at 40 degrees a Zoom_Input of 0.1 gives 44,
    // while at 60 it gives 66, which the default maxFOV holds at 60.
    targetFOV = Engine::clamp(targetFOV * (1.0f + Zoom_Input), minFOV, maxFOV);
    if (currentFOV == targetFOV) return;
    const float dt = time().deltaTime();
    currentFOV = Engine::smoothDamp(currentFOV, targetFOV, currentFOVVelocity, 2.0f * dt, dt);
    camera->fieldOfView = currentFOV;
}

void Camera_Zoom_CS::Reset() {
    // Target and current are set together, so no smoothing is left to run from the old zoom.
    targetFOV = currentFOV = kResetFOV;
    if (Engine::Camera* camera = thisCamera.get()) camera->fieldOfView = kResetFOV;
    // The smoothing velocity carries on.
}

} // namespace Brackenfold::Oakrun
