#pragma once

namespace Brackenfold::Engine {
class ComponentRegistry;
}

namespace Brackenfold::Oakrun {

// Registers the weapon components: aiming, the turret and cannon drives, fire and reload, shell generation,
// recoil and shell flight, and the bases of the aiming and fire strategies.
void Register_Weapon_Components(Engine::ComponentRegistry& registry);

} // namespace Brackenfold::Oakrun
