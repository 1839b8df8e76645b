#pragma once

#include "engine/render/Image.h"

#include <string>

namespace Brackenfold::Engine {

// The textures the game draws without a file, made by name: "checker" (64 × 64, 8-pixel squares, white at
// the top left, and dark grey), "ground" (128 × 128 grassy value noise), "camouflage" (128 × 128, three
// patches of colour) and "track" (64 × 64, links across its height).
// Tank paints, 256 × 256 patches (smooth edges at a tank's size): "camouflage_forest" (four colours),
// "camouflage_desert", "camouflage_winter" (three each), "two_tone_green" and "two_tone_grey" (two each).
// "wheel_parts" (16 × 16): four flat vertical bands, 4 columns each, that the builder's wheels and links take
// their parts' shades from (rubber, paint in white so that the material's colour shows, bare metal, dark
// recesses). "track_links" (64 × 32): four track links along its width, for a scroll track whose u runs
// along the track.
// The noise wraps around, so every pattern tiles without a seam. The same name always gives the same pixels;
// any other name gives one white pixel. Opaque throughout.
Image proceduralTexture(const std::string& name);

} // namespace Brackenfold::Engine
