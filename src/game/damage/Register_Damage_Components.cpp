/*
 * Adds the damage centre and six damage part classes to the registry the caller passes in. No
 * state is kept here, so the call only affects that registry. A class is added only if it has its
 * own line below, and its header must be included for the template call.
 */
#include "game/damage/Register_Damage_Components.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/damage/Damage_Control_00_Base_CS.h"
#include "game/damage/Damage_Control_01_MainBody_CS.h"
#include "game/damage/Damage_Control_02_Turret_CS.h"
#include "game/damage/Damage_Control_03_Physics_Track_Piece_CS.h"
#include "game/damage/Damage_Control_04_Track_Collider_CS.h"
#include "game/damage/Damage_Control_09_Armor_Collider_CS.h"
#include "game/damage/Damage_Control_Center_CS.h"

namespace Brackenfold::Oakrun {

void Register_Damage_Components(Engine::ComponentRegistry& registry) {
    registry.add<Damage_Control_Center_CS>();
    registry.add<Damage_Control_00_Base_CS>();
    registry.add<Damage_Control_01_MainBody_CS>();
    registry.add<Damage_Control_02_Turret_CS>();
    registry.add<Damage_Control_03_Physics_Track_Piece_CS>();
    registry.add<Damage_Control_04_Track_Collider_CS>();
    registry.add<Damage_Control_09_Armor_Collider_CS>();
}

} // namespace Brackenfold::Oakrun
