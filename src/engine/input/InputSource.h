#pragma once

namespace Brackenfold::Engine {

// Samples the input devices at the start of a frame and delivers user-interface events. The base class is
// the headless source: no touches, no keys.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void poll() {}
};

} // namespace Brackenfold::Engine
