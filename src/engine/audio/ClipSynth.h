#pragma once

// The game's built-in sounds, made at load time when the asset folder has no file of that name: simple
// procedural synthesis (noise and filtered oscillators), mono at `kSynthRate` samples per second. The same
// name always gives the same samples.

#include <span>
#include <string_view>
#include <vector>

namespace Brackenfold::Engine {

inline constexpr int kSynthRate = 22050;

// The names that have a built-in sound: "engine_loop" (made to loop without a seam), "cannon_shot",
// "explosion", "impact", "ricochet", "button_click".
std::span<const std::string_view> builtInSoundNames();

// The samples of a built-in sound, or an empty vector for a name that has none.
std::vector<float> synthesiseSound(std::string_view name);

} // namespace Brackenfold::Engine
