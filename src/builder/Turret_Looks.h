#pragma once

// The shapes a built turret is drawn with (closed shells, wound outward as in Procedural_Mesh.h; texture
// coordinates projected like the hull's, so the hull's camouflage runs on over the turret).

#include "builder/Turret_Recipe_CS.h"
#include "engine/data/Mesh.h"

#include <memory>

namespace Brackenfold::Oakrun::Builder {

// The turret's shell on its foot at height 0: a faceted, leaning plan (Turret_Shape) with a hatch ring on
// the roof.
std::shared_ptr<Engine::Mesh> Make_Turret_Shell(const Turret_Shape& shape);

// The mantlet about the trunnions (the cannon base's origin): a rounded block `size` large whose front face
// stands size.z / 2 ahead of the pivot, with the trunnion caps on both sides.
std::shared_ptr<Engine::Mesh> Make_Mantlet(const Engine::Vec3& size);

// One barrel along +Z from the cannon base's origin to `length`: a tube a little over twice the calibre
// wide, a thicker breech sleeve near the mantlet, and at the muzzle a plain end (type 0), a thickened
// muzzle (1) or a muzzle brake with side ports (2).
std::shared_ptr<Engine::Mesh> Make_Barrel(float length, float calibre, int muzzleType);

} // namespace Brackenfold::Oakrun::Builder
