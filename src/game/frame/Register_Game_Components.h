#pragma once

namespace Brackenfold::Engine {
class ComponentRegistry;
}

namespace Brackenfold::Oakrun {

// Makes every game component class known to the data loader by its name.
void Register_Game_Components(Engine::ComponentRegistry& registry);

} // namespace Brackenfold::Oakrun
