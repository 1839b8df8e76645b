#pragma once

#include "engine/core/Color.h"
#include "engine/core/Vec.h"
#include "engine/scene/Component.h"

namespace Brackenfold::Engine {

enum class LightKind : int {
    Directional = 0, // parallel rays along the object's +Z, like the sun
};

// A light source. The window lights the scene with its main light (see findMainLight).
class Light : public Component {
    OAKRUN_COMPONENT(Light, Component)
public:
    LightKind kind = LightKind::Directional;
    Color color = Color::white();
    float intensity = 1;
    bool castShadows = true;

    // The direction the light travels in (world space).
    Vec3 direction() const;

    static void describe(ClassBuilder<Light>& c) {
        c.field("kind", &Light::kind, FieldRange::between(0, 0));
        c.field("color", &Light::color);
        c.field("intensity", &Light::intensity, FieldRange::atLeast(0));
        c.field("castShadows", &Light::castShadows);
    }
};

// The scene's main light: the first enabled directional light, in tree order, on an active object. nullptr
// when there is none.
Light* findMainLight(const Scene& scene);

} // namespace Brackenfold::Engine
