#pragma once

namespace Brackenfold::Engine {

class ComponentRegistry;

// Adds Camera and Light to the classes the scene loader knows.
void registerRenderComponents(ComponentRegistry& registry);

} // namespace Brackenfold::Engine
