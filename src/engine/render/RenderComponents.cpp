/*
 * Puts the component classes of this layer into the registry the caller passes in and keeps no
 * state; a further component class needs its header above and its own add line.
 */
#include "engine/render/RenderComponents.h"

#include "engine/render/Camera.h"
#include "engine/render/Drawable.h"
#include "engine/render/Light.h"
#include "engine/render/MeshHolder.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/ScreenshotButton.h"
#include "engine/scene/ComponentRegistry.h"

namespace Brackenfold::Engine {

void registerRenderComponents(ComponentRegistry& registry) {
    registry.add<Camera>();
    registry.add<Light>();
    registry.add<ScreenshotButton>();
    registry.add<ParticleEffect>();
    registry.add<MeshHolder>();
    registry.add<Drawable>();
}

} // namespace Brackenfold::Engine
