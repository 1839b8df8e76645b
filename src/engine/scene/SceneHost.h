#pragma once

namespace Brackenfold::Engine {

class Clock;
class Log;
class Runtime;
class ServiceTable;

// What a running scene needs of whoever runs it: the frame clock and the log, and the services its
// components reach by type (Component::service). The runtime is handed on to the game's components
// (Component::runtime) without the scene knowing anything of it.
struct SceneHost {
    Clock& clock;
    Log& log;
    Runtime& runtime;
    const ServiceTable& services;
};

} // namespace Brackenfold::Engine
