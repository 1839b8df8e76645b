/*
 * Makes the eight track component types known to a component registry, with one call per type and
 * no state of its own. A further track component needs its include and its own call in this list.
 */
#include "game/tracks/Register_Track_Components.h"

#include "engine/scene/ComponentRegistry.h"
#include "game/tracks/Static_Track_Parent_CS.h"
#include "game/tracks/Static_Track_Piece_CS.h"
#include "game/tracks/Static_Track_Setting_CS.h"
#include "game/tracks/Static_Track_Switch_Mesh_CS.h"
#include "game/tracks/Track_Deform_CS.h"
#include "game/tracks/Track_Joint_CS.h"
#include "game/tracks/Track_LOD_Control_CS.h"
#include "game/tracks/Track_Scroll_CS.h"

namespace Brackenfold::Oakrun {

// The registry belongs to the caller and is only used during the call.
void Register_Track_Components(Engine::ComponentRegistry& registry) {
    registry.add<Static_Track_Parent_CS>();
    registry.add<Static_Track_Piece_CS>();
    registry.add<Static_Track_Switch_Mesh_CS>();
    registry.add<Static_Track_Setting_CS>();
    registry.add<Track_Scroll_CS>();
    registry.add<Track_Deform_CS>();
    registry.add<Track_Joint_CS>();
    registry.add<Track_LOD_Control_CS>();
}

} // namespace Brackenfold::Oakrun
