#pragma once

namespace Brackenfold::Engine {
class ComponentRegistry;
}

namespace Brackenfold::Oakrun {

// Adds the track components (static and scroll tracks, their pins and the level of detail) to the registry.
void Register_Track_Components(Engine::ComponentRegistry& registry);

} // namespace Brackenfold::Oakrun
