#pragma once

#include "builder/Gear_Parts.h"

namespace Brackenfold::Oakrun {
class Hull_Recipe_CS;
}

namespace Brackenfold::Oakrun::Builder {

// The hull's look from its recipe: the shaped hull (Hull_Recipe_CS::Shape) in place of the plain box the hull
// was given, with its turret ring; a box hull with a ring gets the ring on it. A hull with a mesh of its own
// (MainBody_Setting_CS::Body_Mesh) keeps it. A shape that cannot be made is logged with the field, and the
// box stays.
void shapeHull(Context& ctx, Node& hull, const Hull_Recipe_CS& recipe);

} // namespace Brackenfold::Oakrun::Builder
