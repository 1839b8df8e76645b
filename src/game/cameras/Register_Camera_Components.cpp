#include "game/cameras/Register_Camera_Components.h"

#include "engine/scene/ComponentRegistry.h"

namespace Brackenfold::Oakrun {

void Register_Camera_Components(Engine::ComponentRegistry& registry) { (void)registry; }

} // namespace Brackenfold::Oakrun
