#pragma once

namespace Brackenfold::Engine {
class ComponentRegistry;
}

namespace Brackenfold::Oakrun {

// The damage centre and the damage parts of a tank.
void Register_Damage_Components(Engine::ComponentRegistry& registry);

} // namespace Brackenfold::Oakrun
