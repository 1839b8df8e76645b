#pragma once

// What the game's components reach of the engine while their scene runs, through Component::services():
// the clocks and the log, the devices, the saved store, scene requests, the picture's settings and the
// current scene's physics queries. The runtime provides it; game code sees nothing more of the runtime.

#include "engine/core/Vec.h"

#include <functional>
#include <string_view>

namespace Brackenfold::Engine {

class AssetLibrary;
class AudioDevice;
class Clock;
class DeviceInfo;
class InputSource;
class Log;
class PhysicsWorld;
class Presenter;
class Random;
class StringStore;
class UiRouter;

class Services {
public:
    virtual Clock& clock() = 0;
    virtual Log& log() = 0;
    virtual Random& random() = 0;
    // The keys and fingers of this frame, and which fingers the user interface's controls hold.
    virtual InputSource& input() = 0;
    virtual UiRouter& ui() = 0;
    virtual DeviceInfo& device() = 0;
    // The persistent key-value store (the saved options).
    virtual StringStore& store() = 0;
    virtual AssetLibrary& assets() = 0;
    // The sound output: the listener volume and the mixer.
    virtual AudioDevice& audio() = 0;
    // The picture: its size, the render scale, the display's refresh rate, pictures to save.
    virtual Presenter& presenter() = 0;
    virtual Vec2 screenSize() const = 0;
    // The current scene's physics world: its queries and settings.
    virtual PhysicsWorld& physics() = 0;
    // A scene change at the end of this frame (false, and an error, for a name not in the list); `onFailed`
    // runs at the end of the frame if the scene does not load.
    virtual bool requestScene(std::string_view name, std::function<void()> onFailed) = 0;
    bool requestScene(std::string_view name) { return requestScene(name, {}); }
    virtual bool requestScene(int buildIndex) = 0;
    virtual void requestQuit() = 0;

protected:
    ~Services() = default;
};

} // namespace Brackenfold::Engine
