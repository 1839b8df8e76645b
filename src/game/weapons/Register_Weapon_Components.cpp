/*
 * Adds each weapon component type to the registry it is given, one call per type. A new component
 * of this group needs both its header among the includes and its own add line below.
 */
#include "game/weapons/Register_Weapon_Components.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/weapons/Aiming_Control_CS.h"
#include "game/weapons/Aiming_Control_Input_00_Base_CS.h"
#include "game/weapons/Barrel_Base_CS.h"
#include "game/weapons/Bullet_Control_CS.h"
#include "game/weapons/Bullet_Generator_CS.h"
#include "game/weapons/Cannon_Base_CS.h"
#include "game/weapons/Cannon_Fire_CS.h"
#include "game/weapons/Cannon_Fire_Input_00_Base_CS.h"
#include "game/weapons/Cannon_Vertical_CS.h"
#include "game/weapons/Delete_Timer_CS.h"
#include "game/weapons/Recoil_Brake_CS.h"
#include "game/weapons/Turret_Base_CS.h"
#include "game/weapons/Turret_Finishing_CS.h"
#include "game/weapons/Turret_Horizontal_CS.h"

namespace Brackenfold::Oakrun {

void Register_Weapon_Components(Engine::ComponentRegistry& registry) {
    registry.add<Aiming_Control_CS>();
    // The strategy bases have entries of their own, here and after the cannon trigger, beside the
    // components that use them.
    registry.add<Aiming_Control_Input_00_Base_CS>();
    registry.add<Turret_Horizontal_CS>();
    registry.add<Cannon_Vertical_CS>();
    registry.add<Cannon_Fire_CS>();
    registry.add<Cannon_Fire_Input_00_Base_CS>();
    registry.add<Bullet_Generator_CS>();
    registry.add<Recoil_Brake_CS>();
    registry.add<Bullet_Control_CS>();
    registry.add<Turret_Finishing_CS>();
    // These three are the piece recipes; their shared base Part_Recipe_00_Base_CS has no entry in
    // this list.
    registry.add<Turret_Base_CS>();
    registry.add<Cannon_Base_CS>();
    registry.add<Barrel_Base_CS>();
    registry.add<Delete_Timer_CS>();
}

} // namespace Brackenfold::Oakrun
