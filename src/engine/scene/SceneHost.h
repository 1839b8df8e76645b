#pragma once

namespace Brackenfold::Engine {

class Clock;
class Log;
class Services;
class ServiceTable;

// What a running scene needs of whoever runs it: the frame clock and the log; the game's services, handed on
// to the game's components (Component::services) without the scene knowing anything of them; and the
// engine's services by type (Component::service).
struct SceneHost {
    Clock& clock;
    Log& log;
    Services& game;
    const ServiceTable& services;
};

} // namespace Brackenfold::Engine
