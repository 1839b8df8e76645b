#pragma once

namespace Brackenfold::Engine {

class Clock;
class Log;
class Runtime;

// What a running scene needs of whoever runs it: the frame clock and the log. The runtime is handed on to
// the components (Component::runtime) without the scene knowing anything of it.
struct SceneHost {
    Clock& clock;
    Log& log;
    Runtime& runtime;
};

} // namespace Brackenfold::Engine
