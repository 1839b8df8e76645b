#pragma once

// The runtime: the frame clock, the log, the random generator, the component classes, the data folder,
// the current scene and the frame loop.
//
// One frame, `frame(dt)`:
//   0. input: sample the devices, route the fingers to the user interface (pointer calls);
//   1. physics steps, as many as the accumulated scaled time allows; in each step:
//        begin calls that are due, every onStep, the world's simulation, trigger and collision calls,
//        then routines waiting for the physics step;
//   2. begin calls that are due, then every onFrame;
//   3. routines waiting for the next frame, or whose wait in seconds is over;
//   4. every onLateFrame;
//   5. destructions that are due, then the memory of destroyed objects is freed;
//   6. visibility (the drawables' shown and hidden calls, headless too), then drawing;
//   7. a scene load asked for during the frame: the old scene is unloaded, the new one created, and all
//      creation calls of the new scene run before any component's begin call.
// Components run in creation order within a phase. A component added during a phase takes part from the
// next phase pass on (the next physics step or the next frame), after its begin call.

#include "engine/audio/AudioDevice.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/AssetLibrary.h"
#include "engine/input/InputSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/StringStore.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Presenter.h"
#include "engine/render/Visibility.h"
#include "engine/runtime/Services.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneHost.h"
#include "engine/ui/UiElements.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Brackenfold::Engine {

struct RuntimeSettings {
    std::filesystem::path assetRoot;
    std::uint64_t seed = 0;
    std::filesystem::path
        storeFolder{}; // the persistent store's folder; empty: the user's configuration folder
};

// Where the frames' time went: steady-clock seconds summed per phase since the runtime started (or the last
// reset). Always on; it costs a few clock readings per frame and per physics step.
struct FrameProfile {
    std::int64_t frames = 0;
    std::int64_t steps = 0;
    double input = 0;      // phase 0: devices and the user interface's pointer routing
    double stepCalls = 0;  // phase 1: due begin calls, onStep, routines waiting for the step
    double physics = 0;    // phase 1: the world's simulation
    double contacts = 0;   // phase 1: the trigger and collision calls (the contacts are read in the step)
    double frameCalls = 0; // phases 2 and 3: due begin calls, onFrame, routines waiting for the frame
    double lateCalls = 0;  // phase 4: onLateFrame (sound sources follow here too)
    double cleanup = 0;    // phase 5: due destructions and freeing
    double visibility = 0; // phase 6: the shown and hidden calls
    double rendering = 0;  // phase 6: the presenter (drawing commands; nothing headless)
    double sceneLoad = 0;  // phase 7: scene changes asked for during a frame
    double total = 0;      // the whole of frame()

    // The game's components: their step, frame and late calls.
    double components() const { return stepCalls + frameCalls + lateCalls; }
};

class Runtime final : public Services {
public:
    // `registerClasses` adds the game's component classes next to the engine's own.
    explicit Runtime(RuntimeSettings settings,
                     const std::function<void(ComponentRegistry&)>& registerClasses = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Clock& clock() override { return clock_; }
    Log& log() override { return log_; }
    Random& random() override { return random_; }
    ComponentRegistry& classes() { return classes_; }
    // The sound output (opened when something first plays) with the listener volume and the mixer.
    AudioDevice& audio() override { return *audio_; }
    // The persistent key-value store, opened on first use. What is set there reaches the disk when the
    // application is paused or quits (after the components' calls), if anything changed.
    StringStore& store() override;
    AssetLibrary& assets() override { return *assets_; }

    // ---- scenes ----
    Scene* scene() { return scene_.get(); }
    // Replaces the current scene at once with one loaded by name from the scene list. False, with an error
    // in the log, when the name is not in the list or the file does not load; the current scene then stays.
    bool loadScene(std::string_view name);
    // Replaces the current scene at once with an empty one made in code (tests, tools).
    Scene& newScene(std::string name);
    // Asks for a scene change at the end of this frame. False (and an error) for a name not in the list.
    // `onFailed` runs at the end of the frame if the scene then does not load (the current scene stays).
    bool requestScene(std::string_view name, std::function<void()> onFailed) override;
    bool requestScene(std::string_view name) { return requestScene(name, {}); }
    bool requestScene(int buildIndex) override;

    // ---- frames ----
    void frame(float unscaledDeltaTime);
    void requestQuit() override { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    void notifyAppPaused(bool paused);
    void notifyAppQuitting();
    const FrameProfile& profile() const { return profile_; }
    void resetProfile() { profile_ = {}; }

    // ---- services ----
    void setInput(std::unique_ptr<InputSource> input) {
        input_ = std::move(input);
        if (input_) services_.provide(*input_);
    }
    InputSource& input() override { return *input_; }
    // The screen (or window) size in pixels; headless runs use 1280 x 720.
    Vec2 screenSize() const override {
        return {static_cast<float>(presenter_->viewWidth()), static_cast<float>(presenter_->viewHeight())};
    }
    void setScreenSize(const Vec2& pixels) {
        presenter_->setViewSize(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
    }
    UiRouter& ui() override { return ui_; }
    // The device as the game sees it (read from the environment at start; tests may change it).
    DeviceInfo& device() override { return device_; }
    void setPresenter(std::unique_ptr<Presenter> presenter) {
        presenter_ = std::move(presenter);
        if (presenter_) services_.provide(*presenter_);
    }
    // The picture: its size, the render scale, the display's refresh rate.
    Presenter& presenter() override { return *presenter_; }
    // What the presenters draw over the scene: the user interface as a 2D draw list.
    OverlaySource& overlay() { return *overlay_; }
    // Which drawables the cameras see (computed headless too).
    VisibilityTracker& visibility() { return visibility_; }
    // Makes the physics world of each new scene; the default makes a Bullet world. Takes effect for the
    // scenes made after the call.
    void setPhysicsFactory(std::function<std::unique_ptr<PhysicsWorld>(Scene&)> factory);
    // The current scene's physics world (a null world while there is no scene).
    PhysicsWorld& physics() override {
        PhysicsWorld* world = scene_ ? scene_->system<PhysicsWorld>() : nullptr;
        return world ? *world : noWorld_;
    }

private:
    void replaceScene(std::unique_ptr<Scene> next);
    std::unique_ptr<Scene> makeScene(std::string name, int buildIndex);
    void runPhysicsSteps();
    void flushStore();

    Clock clock_;
    Log log_;
    ServiceTable services_;
    SceneHost host_{clock_, log_, *this, services_}; // what the scenes this runtime runs reach
    Random random_;
    ComponentRegistry classes_;
    std::unique_ptr<AssetLibrary> assets_;
    std::unique_ptr<AudioDevice> audio_; // before the scene: sources release their voices into it
    std::filesystem::path storeFolder_;
    std::unique_ptr<StringStore> store_;
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<InputSource> input_;
    std::unique_ptr<Presenter> presenter_;
    std::unique_ptr<OverlaySource> overlay_;
    std::function<std::unique_ptr<PhysicsWorld>(Scene&)> physicsFactory_;
    PhysicsWorld noWorld_;
    UiRouter ui_;
    VisibilityTracker visibility_;
    DeviceInfo device_ = DeviceInfo::fromEnvironment();
    std::optional<std::string> pendingScene_;
    std::function<void()> pendingSceneFailed_;
    bool quitRequested_ = false;
    FrameProfile profile_;
};

void registerEngineComponents(ComponentRegistry& registry);

} // namespace Brackenfold::Engine
