#pragma once

#include "engine/core/Vec.h"
#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

class Camera_Rotation_CS;

// The drag input of an orbit pivot, on the pivot's object: one free finger dragging writes the rotation's
// horizontal and vertical demands, the move since the last frame scaled to the screen (0 in a frame that
// measures no move). A finger that jumps farther than 1 % of the screen width in a frame (another finger
// taking over) ends the drag, as does any other number of free fingers.
class Camera_Rotation_Input_CS : public Engine::Component {
    OAKRUN_COMPONENT(Camera_Rotation_Input_CS, Engine::Component)
public:
    void Prepare(Camera_Rotation_CS* rotationScript);
    // Called by the rotation component every frame while its camera is live.
    void Get_Input();

    bool Is_Rotating() const { return isRotating; }

private:
    Engine::Handle<Camera_Rotation_CS> rotationScript;
    bool isRotating = false;
    Engine::Vec2 previousPos{};
};

} // namespace Brackenfold::Oakrun
