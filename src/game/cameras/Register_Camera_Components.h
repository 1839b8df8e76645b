#pragma once

namespace Brackenfold::Engine {
class ComponentRegistry;
}

namespace Brackenfold::Oakrun {

// The camera set of a battle scene and its inputs.
void Register_Camera_Components(Engine::ComponentRegistry& registry);

} // namespace Brackenfold::Oakrun
