#pragma once

namespace Brackenfold::Engine {

class AssetLibrary;
class ComponentRegistry;

// Adds Camera, Light, ScreenshotButton, ParticleEffect, MeshHolder and Drawable to the classes the scene
// loader knows.
void registerRenderComponents(ComponentRegistry& registry);

// Adds the asset kinds of the render layer: "material" (materials/NAME.json) and "texture" (by name).
void registerRenderAssets(AssetLibrary& assets);

} // namespace Brackenfold::Engine
