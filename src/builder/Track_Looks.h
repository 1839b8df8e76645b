#pragma once

// The meshes and materials of a static track's links and pins: the record's own where it brings them, else
// the builder's (Procedural_Mesh.h) in dark metal.

#include "engine/core/Color.h"

#include <memory>
#include <string>
#include <vector>

namespace Brackenfold::Engine {
class Material;
class Mesh;
} // namespace Brackenfold::Engine

namespace Brackenfold::Oakrun {
class Create_TrackBelt_CS;
}

namespace Brackenfold::Oakrun::Builder {

struct Track_Looks {
    std::shared_ptr<Engine::Mesh> link[2][2]; // [left, right][first shape, second shape]
    std::shared_ptr<Engine::Mesh> pin[2];     // [left, right]
    std::vector<std::shared_ptr<Engine::Material>> materials, secondMaterials, pinMaterials;
};

// `pitch` is the links' length once laid (the record's Spacing adjusted to close the loop).
Track_Looks Track_Links_Look(const Create_TrackBelt_CS& r, float pitch);

// A material made here rather than read from a file: `colour` over the texture named `texture` (none when
// empty).
std::shared_ptr<Engine::Material> Builder_Material(const std::string& name, const Engine::Color& colour,
                                                   const std::string& texture);

} // namespace Brackenfold::Oakrun::Builder
