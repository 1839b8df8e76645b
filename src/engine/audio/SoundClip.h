#pragma once

#include <string>

namespace Brackenfold::Engine {

// A sound asset by name; the audio layer loads its samples.
class SoundClip {
public:
    std::string name;
};

} // namespace Brackenfold::Engine
