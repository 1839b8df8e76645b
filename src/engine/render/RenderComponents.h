#pragma once

namespace Brackenfold::Engine {

class ComponentRegistry;

// Adds Camera, Light and ScreenshotButton to the classes the scene loader knows.
void registerRenderComponents(ComponentRegistry& registry);

} // namespace Brackenfold::Engine
