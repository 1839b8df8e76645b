#pragma once

#include "engine/scene/Component.h"

namespace Brackenfold::Oakrun {

// On every on-screen button: remembers the finger that holds the button, so the touch observer can keep it
// out of the free touches, and turns the button's press and release into the game-wide pressing flags.
// The screen layout binds each button's press (…Down) or release (…Up) to one of the operations below.
class Touch_Event_Listener_CS : public Engine::Component {
    OAKRUN_COMPONENT(Touch_Event_Listener_CS, Engine::Component)
public:
    int fingerID = -1; // the finger holding the button, -1 when it is free

    // The user interface's pointer calls for this button's area (the release comes wherever the finger
    // lifts).
    void OnPointerDown(const Engine::PointerEvent& event);
    void OnPointerUp(const Engine::PointerEvent& event);

    // Hold flags: true from press to release.
    void TurretLeftButtonDown();
    void TurretLeftButtonUp();
    void TurretRightButtonDown();
    void TurretRightButtonUp();
    void CannonUpButtonDown();
    void CannonUpButtonUp();
    void CannonDownButtonDown();
    void CannonDownButtonUp();
    void FireButtonDown();
    void FireButtonUp();
    // One-shot requests: a press sets them; their reader clears them when it acts.
    void CameraPointButtonDown();
    void Gun_Camera_ButtonDown();
    void RCButtonDown();
    void RespawnButtonDown();
    void SwitchButtonDown();

    void onBegin() override;
    void onDisabled() override;
    void onDestroyed() override;
    void onPointerDown(const Engine::PointerEvent& event) override { OnPointerDown(event); }
    void onPointerUp(const Engine::PointerEvent& event) override { OnPointerUp(event); }

    static void describe(Engine::ClassBuilder<Touch_Event_Listener_CS>& c);
};

} // namespace Brackenfold::Oakrun
