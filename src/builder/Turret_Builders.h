#pragma once

// The tank's weapons and damage parts, made after its running gear (see Turret_Recipe_CS.h):
//
//   MainBody                  Aiming_Control_CS, Aiming_Control_Input_01_Touch_CS, Damage_Control_Center_CS
//                             (its hit points from Armour_Recipe_CS, one Turret_Props entry per turret),
//                             Damage_Control_01_MainBody_CS
//     Armor_Front, Armor_Rear plates just outside the hull's colliders (Damage_Control_09_Armor_Collider_CS)
//     Track_Colliders         holds Track_Collider_L and _R (Damage_Control_04_Track_Collider_CS, a box round
//                             each side's wheels; on a static track linked to the side's first link), which
//                             move up onto the hull when the tank is created
//     <turret>                Turret_Finishing_CS (the container)
//       Turret_Base           the shell, its collider on the hull layer, Turret_Horizontal_CS,
//                             Damage_Control_02_Turret_CS; its front plate Armor_Turret_Front
//       Cannon_Base           the mantlet, its collider, Cannon_Vertical_CS, Cannon_Fire_CS,
//                             Cannon_Fire_Input_01_Touch_CS, Damage_Control_02_Turret_CS
//       Barrel_Base (xN)      the barrel, its collider, Recoil_Brake_CS, Damage_Control_02_Turret_CS
//         Muzzle              Bullet_Generator_CS with the AP and HE shells
//
// A hull with no Turret_Recipe_CS and no Armour_Recipe_CS gets none of this.

#include "builder/Gear_Parts.h"

namespace Brackenfold::Engine {
class AssetLibrary;
}

namespace Brackenfold::Oakrun {
class Hull_Recipe_CS;
}

namespace Brackenfold::Oakrun::Builder {

inline constexpr const char* AP_Shell_Template = "weapons/AP_Shell";
inline constexpr const char* Muzzle_Flash_Template = "effects/Muzzle_Flash";
inline constexpr const char* HE_Shell_Template = "weapons/HE_Shell";

// Builds every turret recipe among the hull's children, then the hull's aiming and damage parts.
// `assets` gives the shell templates (without it the generators are left without shells).
void buildWeapons(Context& ctx, Node& hull, const Hull_Recipe_CS& recipe, Engine::AssetLibrary* assets);

} // namespace Brackenfold::Oakrun::Builder
