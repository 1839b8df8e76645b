#include "game/cameras/Register_Camera_Components.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/cameras/Camera_Avoid_Obstacle_CS.h"
#include "game/cameras/Camera_Manager_CS.h"
#include "game/cameras/Camera_Pivot_CS.h"
#include "game/cameras/Camera_Points_Manager_CS.h"
#include "game/cameras/Camera_Rotation_CS.h"
#include "game/cameras/Camera_Zoom_CS.h"
#include "game/input/Camera_Rotation_Input_CS.h"
#include "game/input/Camera_Zoom_Input_CS.h"

namespace Brackenfold::Oakrun {

// The gun camera and the remote camera are not registered yet: no scene can place them until their views
// exist.
void Register_Camera_Components(Engine::ComponentRegistry& registry) {
    registry.add<Camera_Manager_CS>();
    registry.add<Camera_Pivot_CS>();
    registry.add<Camera_Points_Manager_CS>();
    registry.add<Camera_Rotation_CS>();
    registry.add<Camera_Zoom_CS>();
    registry.add<Camera_Avoid_Obstacle_CS>();
    registry.add<Camera_Rotation_Input_CS>();
    registry.add<Camera_Zoom_Input_CS>();
}

} // namespace Brackenfold::Oakrun
