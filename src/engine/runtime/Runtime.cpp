/*
 * Builds the engine's services and drives a game with them: it swaps scenes, advances frames and
 * passes pause and quit on to the components. loadScene() and newScene() swap at once through
 * makeScene() and replaceScene(), while requestScene() only notes a name that frame() loads as its
 * last act. frame() sets the clock first, since the physics steps, routines and scene calls that
 * follow run on it, and adds the time of each phase to the profile.
 */
#include "engine/runtime/Runtime.h"

#include "engine/audio/SoundClip.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/BulletWorld.h"
#include "engine/render/RenderComponents.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiDrawList.h"

#include <algorithm>
#include <chrono>

namespace Brackenfold::Engine {

void registerEngineComponents(ComponentRegistry& registry) {
    registerUiComponents(registry);
    registerPhysicsComponents(registry);
    registerAudioComponents(registry);
    registerRenderComponents(registry);
}

Runtime::Runtime(RuntimeSettings settings, const std::function<void(ComponentRegistry&)>& registerClasses)
    : random_(settings.seed), storeFolder_(std::move(settings.storeFolder)) {
    registerEngineComponents(classes_);
    if (registerClasses) registerClasses(classes_);
    assets_ = std::make_unique<AssetLibrary>(std::move(settings.assetRoot), classes_, log_);
    registerRenderAssets(*assets_);
    registerAudioAssets(*assets_);
    // The asset root was moved into the library above, so it is read back from there.
    audio_ = std::make_unique<AudioDevice>(log_, assets_->root());
    physicsFactory_ = makeBulletWorld;
    input_ = std::make_unique<InputSource>();
    presenter_ = std::make_unique<Presenter>();
    overlay_ = std::make_unique<UiDrawList>(log_);
    services_.provide(random_);
    services_.provide(*assets_);
    services_.provide(*audio_);
    services_.provide(*input_);
    services_.provide(*presenter_);
    services_.provide(*overlay_);
    services_.provide(device_);
    services_.provide(ui_);
}

// The scene goes first, while the services are alive: input, presenter and overlay are declared
// after it and would otherwise be destroyed before it.
Runtime::~Runtime() {
    if (scene_) scene_->unload();
    scene_.reset();
}

void Runtime::setPhysicsFactory(std::function<std::unique_ptr<PhysicsWorld>(Scene&)> factory) {
    physicsFactory_ = std::move(factory);
}

// ---- scenes ---------------------------------------------------------------------------------------------

std::unique_ptr<Scene> Runtime::makeScene(std::string name, int buildIndex) {
    auto scene = std::make_unique<Scene>(&host_, std::move(name), buildIndex);
    std::unique_ptr<PhysicsWorld> world = physicsFactory_(*scene);
    // A factory may return null; the scene then gets the plain PhysicsWorld.
    scene->addSystem(world ? std::move(world) : std::make_unique<PhysicsWorld>());
    return scene;
}

// Needs a non-null scene. The old one is unloaded while it is still current, and the creation
// calls run once the new one is, so scene() already returns it to them.
void Runtime::replaceScene(std::unique_ptr<Scene> next) {
    if (scene_) scene_->unload();
    visibility_.clear();
    scene_ = std::move(next);
    scene_->createPending();
}

Scene& Runtime::newScene(std::string name) {
    replaceScene(makeScene(std::move(name), -1));
    return *scene_;
}

bool Runtime::loadScene(std::string_view name) {
    const std::optional<std::filesystem::path> file = assets_->sceneFile(name);
    if (!file) {
        log_.error("Scene '" + std::string(name) + "' is not in the scene list.");
        return false;
    }
    // The index is dereferenced unchecked, which relies on sceneFile() having found the name in
    // the same list.
    auto next = makeScene(std::string(name), *assets_->sceneIndex(name));
    // Loading runs no component call, so a file that fails to load leaves the current scene as it was.
    SceneLoader loader(*assets_);
    if (!loader.loadInto(*next, *file)) {
        log_.error("Scene '" + std::string(name) + "' could not be loaded from '" + file->string() + "'.");
        return false;
    }
    replaceScene(std::move(next));
    return true;
}

bool Runtime::requestScene(std::string_view name, std::function<void()> onFailed) {
    if (!assets_->sceneIndex(name)) {
        log_.error("Scene '" + std::string(name) + "' is not in the scene list.");
        return false;
    }
    // A later request in the same frame replaces both name and handler; the earlier handler is
    // then never called.
    pendingScene_ = std::string(name);
    pendingSceneFailed_ = std::move(onFailed);
    return true;
}

bool Runtime::requestScene(int buildIndex) {
    const auto& list = assets_->sceneList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) {
        log_.error("Scene index " + std::to_string(buildIndex) + " is not in the scene list.");
        return false;
    }
    pendingScene_ = list[static_cast<std::size_t>(buildIndex)];
    // Drops the handler of an earlier request, which belonged to another scene.
    pendingSceneFailed_ = {};
    return true;
}

// ---- frames -----------------------------------------------------------------------------------------------

namespace {

// Adds the time since the last lap to one phase of the profile.
class Laps {
public:
    Laps() : last_(std::chrono::steady_clock::now()) {}
    // Restarts the clock as it adds, so consecutive laps neither overlap nor leave gaps.
    void lap(double& phase) {
        const auto now = std::chrono::steady_clock::now();
        phase += std::chrono::duration<double>(now - last_).count();
        last_ = now;
    }

private:
    std::chrono::steady_clock::time_point last_;
};

} // namespace

// Spends the scaled frame time in fixed steps and carries the rest over: with a step of 0.02 s, a
// frame of 0.05 s runs two steps and leaves 0.01 s. The step length is read once, so a change made
// during a step counts from the next frame. It must be above zero, as the loop ends only by
// subtracting it.
void Runtime::runPhysicsSteps() {
    const float h = clock_.fixedDeltaTime_;
    clock_.stepAccumulator_ += clock_.deltaTime_;
    // A frame time that equals the step length up to rounding (1/60 s frames against a step of 0.01666667 s)
    // runs exactly one step, instead of now none and later two.
    const double tolerance = h * 1e-4;
    while (clock_.stepAccumulator_ + tolerance >= h) {
        // Within the tolerance this may go slightly below zero; the next frame makes up for it.
        clock_.stepAccumulator_ -= h;
        ++clock_.stepCount_;
        ++profile_.steps;
        clock_.fixedTime_ += h;
        clock_.inStep_ = true;
        Laps laps;
        scene_->runSteps();
        laps.lap(profile_.stepCalls);
        // All systems step before the first afterStep(), so the contact calls find each of them
        // advanced.
        for (const std::unique_ptr<SceneSystem>& system : scene_->systems())
            system->step(*scene_, h);
        laps.lap(profile_.physics);
        for (const std::unique_ptr<SceneSystem>& system : scene_->systems())
            system->afterStep(*scene_);
        laps.lap(profile_.contacts);
        scene_->routines().resumeAfterStep(clock_);
        laps.lap(profile_.stepCalls);
        clock_.inStep_ = false;
    }
}

void Runtime::frame(float unscaledDeltaTime) {
    // A negative time counts as zero, so the clock never runs backwards.
    const float dt = std::max(0.0f, unscaledDeltaTime);
    ++clock_.frameCount_;
    clock_.unscaledDeltaTime_ = dt;
    clock_.unscaledTime_ += dt;
    // The cap comes before the scale and also bounds the physics steps of a slow frame. With a
    // maximum of 0.1 s and a scale of 0.5, a frame of 0.3 s advances the game by 0.05 s, while the
    // unscaled time gets the full 0.3 s.
    clock_.deltaTime_ = std::min(dt, clock_.maximumDeltaTime_) * clock_.timeScale_;
    clock_.time_ += clock_.deltaTime_;

    const auto start = std::chrono::steady_clock::now();
    Laps laps;
    ++profile_.frames;
    input_->poll();
    if (scene_) {
        ui_.applyAxes(*scene_, input_->axesSet(), log_);
        ui_.route(*scene_, input_->touches(), screenSize());
        laps.lap(profile_.input);
        runPhysicsSteps(); // times its own parts
        // Restarted because the steps have timed themselves; otherwise they would count again as
        // frame calls.
        laps = Laps();
        scene_->runFrame();
        scene_->routines().resumeAfterFrame(clock_);
        laps.lap(profile_.frameCalls);
        scene_->runLateFrame();
        laps.lap(profile_.lateCalls);
        // Comes before visibility and drawing, so objects destroyed here are no longer considered
        // by either.
        scene_->runDueDestructions();
        laps.lap(profile_.cleanup);
        visibility_.update(*scene_, presenter_->viewAspect());
        laps.lap(profile_.visibility);
        presenter_->present(*scene_);
        laps.lap(profile_.rendering);
    }
    input_->endFrame();
    laps.lap(profile_.input);
    if (pendingScene_) {
        // Name and handler are taken out before loading, so a request made by the new scene's
        // creation calls or by the handler is kept for the next frame.
        const std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        const std::function<void()> onFailed = std::move(pendingSceneFailed_);
        pendingSceneFailed_ = {};
        if (!loadScene(name) && onFailed) onFailed();
        laps.lap(profile_.sceneLoad);
    }
    profile_.total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

StringStore& Runtime::store() {
    if (!store_)
        store_ = storeFolder_.empty() ? std::make_unique<StringStore>(log_)
                                      : std::make_unique<StringStore>(log_, storeFolder_);
    return *store_;
}

void Runtime::flushStore() {
    // A store that was never opened has nothing to save and is not opened for this.
    if (store_ && store_->hasUnsavedChanges()) store_->save();
}

void Runtime::notifyAppPaused(bool paused) {
    if (scene_)
        for (Component* c : scene_->findAll<Component>())
            if (c->isLive()) c->onAppPaused(paused);
    // Saved after the calls, so what the components store on pausing is included; resuming saves
    // nothing.
    if (paused) flushStore();
}

void Runtime::notifyAppQuitting() {
    if (scene_)
        for (Component* c : scene_->findAll<Component>())
            if (c->isLive()) c->onAppQuitting();
    flushStore();
}

} // namespace Brackenfold::Engine
