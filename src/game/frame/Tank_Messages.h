#pragma once

#include "engine/scene/Message.h"

// The named messages that travel through a tank's object tree. A receiving component registers a method of
// the same name; delivery needs no receiver. Mode and start object, by message:
//   Get_AI_CS                   the sending AI_CS          broadcast from the hull (the AI object's parent)
//   Selected                    bool: now the player's     broadcast from the tank root
//   Prepare_Respawn             none                       send to the tank root only
//   MainBody_Destroyed_Linkage  none                       broadcast from the tank root
//   Turret_Destroyed_Linkage    none                       broadcast from that turret's base
//   Track_Destroyed_Linkage     bool: true for the left    broadcast from the hull
//   Track_Repaired_Linkage      bool: true for the left    broadcast from the hull
//   Duplicated                  none                       broadcast from a loose copy of a track piece
namespace Brackenfold::Oakrun::Tank_Messages {

inline constexpr Engine::MessageName Get_AI_CS{"Get_AI_CS"};
inline constexpr Engine::MessageName Selected{"Selected"};
inline constexpr Engine::MessageName Prepare_Respawn{"Prepare_Respawn"};
inline constexpr Engine::MessageName MainBody_Destroyed_Linkage{"MainBody_Destroyed_Linkage"};
inline constexpr Engine::MessageName Turret_Destroyed_Linkage{"Turret_Destroyed_Linkage"};
inline constexpr Engine::MessageName Track_Destroyed_Linkage{"Track_Destroyed_Linkage"};
inline constexpr Engine::MessageName Track_Repaired_Linkage{"Track_Repaired_Linkage"};
inline constexpr Engine::MessageName Duplicated{"Duplicated"};

} // namespace Brackenfold::Oakrun::Tank_Messages
