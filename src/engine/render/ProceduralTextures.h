#pragma once

#include "engine/render/Image.h"

#include <string>

namespace Brackenfold::Engine {

// The textures the game draws without a file, made by name: "checker" (64 × 64, 8-pixel squares, white at
// the top left, and dark grey), "ground" (128 × 128 grassy value noise), "camouflage" (128 × 128, three
// patches of colour) and "track" (64 × 64, links across its height). The noise wraps around, so every
// pattern tiles without a seam. The same name always gives the same pixels; any other name gives one white
// pixel. Opaque throughout.
Image proceduralTexture(const std::string& name);

} // namespace Brackenfold::Engine
