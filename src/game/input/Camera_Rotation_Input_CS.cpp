#include "game/input/Camera_Rotation_Input_CS.h"

#include "engine/scene/Runtime.h"
#include "game/cameras/Camera_Rotation_CS.h"
#include "game/input/Touch_Observer_CS.h"

#include <cmath>
#include <vector>

namespace Brackenfold::Oakrun {

void Camera_Rotation_Input_CS::Prepare(Camera_Rotation_CS* rotation) {
    rotationScript = rotation;
}

void Camera_Rotation_Input_CS::Get_Input() {
    Camera_Rotation_CS* rotation = rotationScript.get();
    if (!rotation) return;
    const std::vector<Engine::Touch>& touches = Touch_Observer_CS::Scene_Free_Touches();

    if (!isRotating) {
        if (touches.size() == 1) {
            isRotating = true;
            previousPos = touches[0].position;
        }
        rotation->Horizontal_Input = 0;
        rotation->Vertical_Input = 0;
        return;
    }
    if (touches.size() != 1) {
        isRotating = false; // last frame's demands stand for this frame
        return;
    }

    const Engine::Vec2 screen = runtime().screenSize();
    const Engine::Vec2 p = touches[0].position;
    const float dx = (p.x - previousPos.x) * 0.15f;
    const float dy = (p.y - previousPos.y) * 0.15f;
    if (std::sqrt(dx * dx + dy * dy) > screen.x * 0.01f) {
        isRotating = false; // a jump: another finger took over
        return;
    }
    // The rotation uses the demand in every physics step until the next frame; above 60 frames a second
    // each frame's drag is shorter, so it is scaled by the target frame rate. A rate of 0 or less (no
    // target) counts as 60.
    const int fps = runtime().clock().targetFrameRate();
    const float rateFactor = fps > 0 ? static_cast<float>(fps) / 60.0f : 1.0f;
    rotation->Horizontal_Input = dx / screen.x * rateFactor;
    rotation->Vertical_Input = dy / screen.y * rateFactor;
    previousPos = p;
}

} // namespace Brackenfold::Oakrun
