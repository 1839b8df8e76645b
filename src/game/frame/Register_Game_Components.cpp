#include "game/frame/Register_Game_Components.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/ai/ID_Manager_CS.h"
#include "game/ai/ID_Settings_CS.h"
#include "game/frame/Battery_Manager_CS.h"
#include "game/frame/Data_Load_Manager_CS.h"
#include "game/frame/Data_Save_Manager_CS.h"
#include "game/frame/FPS_Counter_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Open_URL_CS.h"
#include "game/frame/UI_Adjuster_CS.h"
#include "game/frame/UI_Switch_Language_CS.h"
#include "game/input/Input_Type_Manager_CS.h"
#include "game/input/Touch_Event_Listener_CS.h"
#include "game/input/Touch_Observer_CS.h"

namespace Brackenfold::Oakrun {

void Register_Game_Components(Engine::ComponentRegistry& registry) {
    registry.add<General_Settings_CS>();
    registry.add<Game_Controller_CS>();
    registry.add<Data_Load_Manager_CS>();
    registry.add<Data_Save_Manager_CS>();
    registry.add<FPS_Counter_CS>();
    registry.add<Battery_Manager_CS>();
    registry.add<UI_Adjuster_CS>();
    registry.add<UI_Switch_Language_CS>();
    registry.add<Open_URL_CS>();
    registry.add<ID_Manager_CS>();
    registry.add<ID_Settings_CS>();
    registry.add<Touch_Observer_CS>();
    registry.add<Touch_Event_Listener_CS>();
    registry.add<Input_Type_Manager_CS>();
}

} // namespace Brackenfold::Oakrun
