#pragma once

// Plain shapes for the look of assembled tanks until they get meshes of their own.

#include "engine/core/Vec.h"
#include "engine/data/Mesh.h"

#include <memory>

namespace Brackenfold::Oakrun::Builder {

// A box of the given full size centred on `center`, with flat normals.
std::shared_ptr<Engine::Mesh> Make_Box(const Engine::Vec3& size, const Engine::Vec3& center = {});

// A closed cylinder around the local Y axis (a wheel: it lies in the X–Z plane), `width` long along Y.
std::shared_ptr<Engine::Mesh> Make_Cylinder(float radius, float width, int segments = 20);

} // namespace Brackenfold::Oakrun::Builder
