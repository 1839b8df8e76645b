#pragma once

#include "engine/render/Material.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace Brackenfold::Engine {

// Draws the mesh of its object's MeshHolder with its materials while enabled and active. Headless runs keep
// the same state and visibility; only the drawing is skipped.
class Drawable : public Component {
    OAKRUN_COMPONENT(Drawable, Component)
public:
    std::vector<std::shared_ptr<Material>> materials;
    bool castShadows = true;

    std::shared_ptr<Material> material() const { return materials.empty() ? nullptr : materials.front(); }

    static void describe(ClassBuilder<Drawable>& c) {
        c.field("materials", &Drawable::materials);
        c.field("castShadows", &Drawable::castShadows);
    }
};

} // namespace Brackenfold::Engine
