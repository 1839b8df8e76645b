/*
 * Adds component classes to the registry it is given, one template call per class. Classes from
 * the frame, AI, input and mobility folders are added directly, while cameras, tracks, weapons and
 * damage have functions of their own that receive the same registry. A new class in one of the
 * direct groups needs its definition included as well as its add line. No result is read and no
 * state is kept here, so the registry alone holds the outcome.
 */
#include "game/frame/Register_Game_Components.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ai/ID_Manager_CS.h"
#include "game/ai/ID_Settings_CS.h"
#include "game/ai/Special_Settings_CS.h"
#include "game/cameras/Register_Camera_Components.h"
#include "game/damage/Register_Damage_Components.h"
#include "game/frame/Battery_Manager_CS.h"
#include "game/frame/Confirm_Return_To_Menu_CS.h"
#include "game/frame/Data_Load_Manager_CS.h"
#include "game/frame/Data_Save_Manager_CS.h"
#include "game/frame/FPS_Counter_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Light_Sync_CS.h"
#include "game/frame/Light_Sync_Trigger_CS.h"
#include "game/frame/Main_Light_Control_CS.h"
#include "game/frame/Open_URL_CS.h"
#include "game/frame/Option_Manager_CS.h"
#include "game/frame/Place_Template_CS.h"
#include "game/frame/Scene_Open_CS.h"
#include "game/frame/UI_Adjuster_CS.h"
#include "game/frame/UI_Fade_Control_CS.h"
#include "game/frame/UI_Switch_Language_CS.h"
#include "game/input/Drive_Control_Input_02_Keyboard_Pressing_CS.h"
#include "game/input/Input_Type_Manager_CS.h"
#include "game/input/Steer_Wheel_Input_01_Mouse_CS.h"
#include "game/input/Touch_Event_Listener_CS.h"
#include "game/input/Touch_Observer_CS.h"
#include "game/mobility/Create_IdlerWheel_CS.h"
#include "game/mobility/Create_RoadWheel_CS.h"
#include "game/mobility/Create_RoadWheel_Type89_CS.h"
#include "game/mobility/Create_ScrollTrack_CS.h"
#include "game/mobility/Create_SprocketWheel_CS.h"
#include "game/mobility/Create_SteeredWheel_CS.h"
#include "game/mobility/Create_SupportWheel_CS.h"
#include "game/mobility/Create_SwingBall_CS.h"
#include "game/mobility/Create_TrackBelt_CS.h"
#include "game/mobility/Drive_Control_CS.h"
#include "game/mobility/Drive_Wheel_CS.h"
#include "game/mobility/Drive_Wheel_Parent_CS.h"
#include "game/mobility/Dummy_Audio_Listener_CS.h"
#include "game/mobility/Emission_Control_CS.h"
#include "game/mobility/Extra_Collider_CS.h"
#include "game/mobility/Extra_Collider_Collision_Control_CS.h"
#include "game/mobility/Fix_Shaking_Rotation_CS.h"
#include "game/mobility/MainBody_Setting_CS.h"
#include "game/mobility/Sound_Control_Engine_CS.h"
#include "game/mobility/Stabilizer_CS.h"
#include "game/mobility/Static_Wheel_CS.h"
#include "game/mobility/Static_Wheel_Parent_CS.h"
#include "game/mobility/Steer_Wheel_CS.h"
#include "game/mobility/Suspension_Arm_Follow_CS.h"
#include "game/mobility/Wheel_Resize_CS.h"
#include "game/tracks/Register_Track_Components.h"
#include "game/weapons/Register_Weapon_Components.h"

namespace Brackenfold::Oakrun {

// There is no guard against a second call, which would hand the same classes to the registry
// again.
void Register_Game_Components(Engine::ComponentRegistry& registry) {
    registry.add<General_Settings_CS>();
    // Confirm_Return_To_Menu_CS reaches this class through its Instance to pause the game, and
    // logs an error when the scene has none.
    registry.add<Game_Controller_CS>();
    registry.add<Data_Load_Manager_CS>();
    registry.add<Data_Save_Manager_CS>();
    registry.add<Scene_Open_CS>();
    registry.add<Place_Template_CS>();
    // Scene_Open_CS finds the fader through its Instance. A scene without one gives no error: the
    // button opens the next scene with no fade and no wait.
    registry.add<UI_Fade_Control_CS>();
    registry.add<Confirm_Return_To_Menu_CS>();
    registry.add<Option_Manager_CS>();
    registry.add<FPS_Counter_CS>();
    registry.add<Battery_Manager_CS>();
    registry.add<UI_Adjuster_CS>();
    registry.add<UI_Switch_Language_CS>();
    registry.add<Open_URL_CS>();
    registry.add<Light_Sync_CS>();
    registry.add<Light_Sync_Trigger_CS>();
    registry.add<Main_Light_Control_CS>();
    registry.add<ID_Manager_CS>();
    // Place_Template_CS looks for this component on the root of the copy it makes and writes
    // Tank_ID and Relationship there. On a copy without it, both overrides are silently dropped.
    registry.add<ID_Settings_CS>();
    registry.add<Special_Settings_CS>();
    registry.add<Touch_Observer_CS>();
    registry.add<Touch_Event_Listener_CS>();
    registry.add<Input_Type_Manager_CS>();
    registry.add<Create_IdlerWheel_CS>();
    registry.add<Create_RoadWheel_CS>();
    registry.add<Create_RoadWheel_Type89_CS>();
    registry.add<Create_ScrollTrack_CS>();
    registry.add<Create_SprocketWheel_CS>();
    registry.add<Create_SteeredWheel_CS>();
    registry.add<Create_SupportWheel_CS>();
    registry.add<Create_SwingBall_CS>();
    registry.add<Create_TrackBelt_CS>();
    registry.add<MainBody_Setting_CS>();
    registry.add<Drive_Control_CS>();
    registry.add<Drive_Wheel_Parent_CS>();
    registry.add<Drive_Wheel_CS>();
    registry.add<Steer_Wheel_CS>();
    registry.add<Fix_Shaking_Rotation_CS>();
    registry.add<Stabilizer_CS>();
    registry.add<Extra_Collider_CS>();
    registry.add<Extra_Collider_Collision_Control_CS>();
    registry.add<Sound_Control_Engine_CS>();
    registry.add<Suspension_Arm_Follow_CS>();
    registry.add<Emission_Control_CS>();
    registry.add<Dummy_Audio_Listener_CS>();
    registry.add<Static_Wheel_Parent_CS>();
    registry.add<Static_Wheel_CS>();
    registry.add<Wheel_Resize_CS>();
    // This class has no include under its own name above, so its declaration arrives through
    // another header in the list. Dropping the header that brings it in would stop this line from
    // compiling.
    registry.add<Drive_Control_Input_00_Base_CS>();
    registry.add<Drive_Control_Input_02_Keyboard_Pressing_CS>();
    // This one also arrives indirectly: of the two steering input classes added here, the includes
    // name just the mouse one.
    registry.add<Steer_Wheel_Input_00_Base_CS>();
    registry.add<Steer_Wheel_Input_01_Mouse_CS>();
    // From here on the called functions decide which classes are added. A class that one of them
    // already adds should not get a line above as well, or it would reach the registry twice.
    Register_Camera_Components(registry);
    Register_Track_Components(registry);
    Register_Weapon_Components(registry);
    Register_Damage_Components(registry);
}

} // namespace Brackenfold::Oakrun
