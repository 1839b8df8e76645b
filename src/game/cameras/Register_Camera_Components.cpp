#include "game/cameras/Register_Camera_Components.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/cameras/Camera_Avoid_Obstacle_CS.h"
#include "game/cameras/Camera_Manager_CS.h"
#include "game/cameras/Camera_Pivot_CS.h"
#include "game/cameras/Camera_Points_Manager_CS.h"
#include "game/cameras/Camera_Rotation_CS.h"
#include "game/cameras/Camera_Zoom_CS.h"
#include "game/cameras/Gun_Camera_CS.h"
#include "game/input/Aiming_Control_Input_01_Touch_CS.h"
#include "game/input/Camera_Rotation_Input_CS.h"
#include "game/input/Camera_Zoom_Input_CS.h"
#include "game/input/Cannon_Fire_Input_01_Touch_CS.h"
#include "game/input/Gun_Camera_Input_CS.h"
#include "game/weapons/Reticle_Control_CS.h"
#include "game/weapons/UI_Reloading_Circle_CS.h"

namespace Brackenfold::Oakrun {

// The remote camera is not registered yet: no scene can place it until its view exists. The gun sight
// comes with the player's aiming and fire strategies and its overlay (the reticle, the reload ring).
void Register_Camera_Components(Engine::ComponentRegistry& registry) {
    registry.add<Camera_Manager_CS>();
    registry.add<Camera_Pivot_CS>();
    registry.add<Camera_Points_Manager_CS>();
    registry.add<Camera_Rotation_CS>();
    registry.add<Camera_Zoom_CS>();
    registry.add<Camera_Avoid_Obstacle_CS>();
    registry.add<Camera_Rotation_Input_CS>();
    registry.add<Camera_Zoom_Input_CS>();
    registry.add<Gun_Camera_CS>();
    registry.add<Gun_Camera_Input_CS>();
    registry.add<Aiming_Control_Input_01_Touch_CS>();
    registry.add<Cannon_Fire_Input_01_Touch_CS>();
    registry.add<Reticle_Control_CS>();
    registry.add<UI_Reloading_Circle_CS>();
}

} // namespace Brackenfold::Oakrun
