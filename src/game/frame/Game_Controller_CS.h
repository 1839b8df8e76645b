#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Joystick.h"
#include "game/frame/Bool_Event.h"

namespace Brackenfold::Oakrun {

// One per game scene: sets the physics constants and the layer collision table before the first frame,
// owns the global pause state, and quits the game when the escape key goes down.
class Game_Controller_CS : public Engine::Component {
    OAKRUN_COMPONENT(Game_Controller_CS, Engine::Component)
public:
    float fixedTimeStep = 0.01666667f;
    float sleepThreshold = 0.5f;
    float gravity = -20.0f; // along the world's up axis
    Engine::Handle<Engine::Joystick> Vertical_Joystick;
    Engine::Handle<Engine::Joystick> Horizontal_Joystick;

    static inline Engine::Handle<Game_Controller_CS> Instance;
    // Read, never written, by every component with per-frame or per-step work: while true they skip it.
    static inline bool Is_Paused = false;
    // Told of every pause change, in the order of subscription.
    static inline Bool_Event Pause_Event;

    // Freezes (time scale 0: no physics steps, scaled time stops) or resumes the game.
    void Pause(bool isPaused);

    void onCreate() override;
    void onBegin() override;
    void onFrame() override;

    static void describe(Engine::ClassBuilder<Game_Controller_CS>& c) {
        c.field("fixedTimeStep", &Game_Controller_CS::fixedTimeStep);
        c.field("sleepThreshold", &Game_Controller_CS::sleepThreshold);
        c.field("gravity", &Game_Controller_CS::gravity);
        c.field("Vertical_Joystick", &Game_Controller_CS::Vertical_Joystick);
        c.field("Horizontal_Joystick", &Game_Controller_CS::Horizontal_Joystick);
    }
};

} // namespace Brackenfold::Oakrun
