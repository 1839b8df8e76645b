#pragma once

#include "engine/data/Mesh.h"
#include "engine/scene/Component.h"

#include <memory>

namespace Brackenfold::Engine {

// Holds the mesh of its object. A component may give it a mesh of its own (a copy it deforms); that copy
// is released with the component that made it.
class MeshHolder : public Component {
    OAKRUN_COMPONENT(MeshHolder, Component)
public:
    std::shared_ptr<Mesh> mesh;

    static void describe(ClassBuilder<MeshHolder>& c) { c.field("mesh", &MeshHolder::mesh); }
};

} // namespace Brackenfold::Engine
