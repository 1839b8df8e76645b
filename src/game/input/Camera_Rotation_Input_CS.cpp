#include "game/input/Camera_Rotation_Input_CS.h"

#include "engine/runtime/Services.h"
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
    // The demands are this frame's move, which the rotation turns the view by once: a frame that measures
    // no move gives none, so the drag's total turn is the same at any frame rate.
    if (touches.size() != 1) {
        isRotating = false; // the finger lifted or another came: the drag ends
        rotation->Horizontal_Input = 0;
        rotation->Vertical_Input = 0;
        return;
    }

    const Engine::Vec2 screen = services().screenSize();
    const Engine::Vec2 p = touches[0].position;
    const float dx = (p.x - previousPos.x) * 0.15f;
    const float dy = (p.y - previousPos.y) * 0.15f;
    if (std::sqrt(dx * dx + dy * dy) > screen.x * 0.01f) {
        isRotating = false; // a jump: another finger took over
        rotation->Horizontal_Input = 0;
        rotation->Vertical_Input = 0;
        return;
    }
    rotation->Horizontal_Input = dx / screen.x;
    rotation->Vertical_Input = dy / screen.y;
    previousPos = p;
}

} // namespace Brackenfold::Oakrun
