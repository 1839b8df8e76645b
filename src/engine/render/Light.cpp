/*
 * Takes a light's direction from its transform and finds the main light by scanning for the first
 * live directional one.
 */
#include "engine/render/Light.h"

#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"

namespace Brackenfold::Engine {

Vec3 Light::direction() const {
    return transform().forward();
}

Light* findMainLight(const Scene& scene) {
    for (Light* l : scene.findAll<Light>())
        if (l->isLive() && l->kind == LightKind::Directional) return l;
    return nullptr;
}

} // namespace Brackenfold::Engine
