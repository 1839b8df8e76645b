/*
 * Applies physics settings at scene start and passes pause changes on to the clock, a shared flag
 * and the subscribers.
 */
#include "game/frame/Game_Controller_CS.h"

#include "engine/core/Clock.h"
#include "engine/input/InputSource.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Services.h"
#include "game/frame/Layer_Settings_CS.h"

namespace Brackenfold::Oakrun {

void Game_Controller_CS::onCreate() {
    Instance = this;
    // The flag is static and outlives a scene; without this, a scene left while paused would hand
    // on true.
    Is_Paused = false;
}

void Game_Controller_CS::onBegin() {
    Engine::Services& rt = services();
    rt.clock().setFixedDeltaTime(fixedTimeStep);
    rt.physics().setSleepThreshold(sleepThreshold);
    rt.physics().setGravity(Engine::Vec3::up() * gravity);
    Layer_Settings_CS::Layers_Collision_Settings(rt.physics().layers());
}

void Game_Controller_CS::onFrame() {
    // No confirmation and no saving of its own: the quit notification saves.
    if (services().input().keyWentDown(Engine::Key::Escape)) services().requestQuit();
}

void Game_Controller_CS::Pause(bool isPaused) {
    services().clock().setTimeScale(isPaused ? 0.0f : 1.0f);
    // Set before the callbacks run, so a subscriber that reads the flag sees the new state.
    Is_Paused = isPaused;
    if (!Pause_Event.Empty()) Pause_Event.Invoke(isPaused);
}

} // namespace Brackenfold::Oakrun
