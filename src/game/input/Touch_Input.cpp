// The touch observer, the on-screen buttons' listener and the cursor manager.

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/runtime/Services.h"
#include "engine/scene/Node.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/UiElements.h"
#include "game/frame/General_Settings_CS.h"
#include "game/input/Input_Type_Manager_CS.h"
#include "game/input/Touch_Event_Listener_CS.h"
#include "game/input/Touch_Observer_CS.h"

#include <algorithm>

namespace Brackenfold::Oakrun {

// ---- observer ---------------------------------------------------------------------------------------------

void Touch_Observer_CS::onCreate() {
    // Listeners and Scene_Free_Touches find the observer through this static handle; an observer
    // created later replaces the earlier one.
    instance = this;
}

// Duplicates are not filtered here, and removal erases only the first match, so a listener must
// add itself just once.
void Touch_Observer_CS::Add_Listener_Script(Touch_Event_Listener_CS* listenerScript) {
    listenerScripts.emplace_back(listenerScript);
}

void Touch_Observer_CS::Remove_Listener_Script(Touch_Event_Listener_CS* listenerScript) {
    auto it = std::find_if(listenerScripts.begin(), listenerScripts.end(),
                           [&](const auto& h) { return h.get() == listenerScript; });
    if (it != listenerScripts.end()) listenerScripts.erase(it);
}

// A touch is free unless a button's listener holds its finger or any other control of the user interface
// does (the on-screen sticks, the menu buttons: whatever the finger went down on that takes pointer calls,
// until the finger lifts). A finger that went down on the scene stays free when it slides over a control.
void Touch_Observer_CS::refresh() {
    // The frame stamp lets later Free_Touches calls in the same frame reuse the list instead of
    // building it again.
    refreshedFrame = time().frameCount();
    // Readers get a reference to this same vector, so its contents hold only until the next
    // refresh and must not be kept across frames.
    freeTouchList.clear();
    const Engine::UiRouter& ui = services().ui();
    for (const Engine::Touch& touch : services().input().touches()) {
        // With fingers 0, 1 and 2 down, a stick holding 0 and a button's listener holding 1, only
        // touch 2 is kept. The readers then see one free finger, which is a drag and not a pinch.
        const bool held = ui.holds(touch.fingerId) ||
                          std::any_of(listenerScripts.begin(), listenerScripts.end(), [&](const auto& h) {
                              const Touch_Event_Listener_CS* l = h.get();
                              // An empty handle holds nothing. An idle listener has -1 here, so
                              // the test relies on no touch using that id.
                              return l && l->fingerID == touch.fingerId;
                          });
        if (!held) freeTouchList.push_back(touch);
    }
}

const std::vector<Engine::Touch>& Touch_Observer_CS::Free_Touches() {
    // Whichever reader asks first in a frame triggers the refresh, so the result is current even
    // if the observer's own onFrame has not run yet.
    if (refreshedFrame != time().frameCount()) refresh();
    return freeTouchList;
}

const std::vector<Engine::Touch>& Touch_Observer_CS::Scene_Free_Touches() {
    // A reference has to be returned even without an observer, hence the lasting empty list;
    // readers then see no finger, and a running drag or pinch ends.
    static const std::vector<Engine::Touch> none;
    Touch_Observer_CS* observer = instance.get();
    return observer ? observer->Free_Touches() : none;
}

void Touch_Observer_CS::onFrame() {
    // Rebuilds even when a reader has already done so this frame, which takes in fingers that
    // listeners claimed or released since.
    refresh();
}

// ---- listener ---------------------------------------------------------------------------------------------

void Touch_Event_Listener_CS::describe(Engine::ClassBuilder<Touch_Event_Listener_CS>& c) {
    using T = Touch_Event_Listener_CS;
    // These strings are the names that bindings use to reach the operations, so renaming a method
    // should leave its string unchanged.
    c.receive<&T::TurretLeftButtonDown>("TurretLeftButtonDown");
    c.receive<&T::TurretLeftButtonUp>("TurretLeftButtonUp");
    c.receive<&T::TurretRightButtonDown>("TurretRightButtonDown");
    c.receive<&T::TurretRightButtonUp>("TurretRightButtonUp");
    c.receive<&T::CannonUpButtonDown>("CannonUpButtonDown");
    c.receive<&T::CannonUpButtonUp>("CannonUpButtonUp");
    c.receive<&T::CannonDownButtonDown>("CannonDownButtonDown");
    c.receive<&T::CannonDownButtonUp>("CannonDownButtonUp");
    c.receive<&T::FireButtonDown>("FireButtonDown");
    c.receive<&T::FireButtonUp>("FireButtonUp");
    c.receive<&T::CameraPointButtonDown>("CameraPointButtonDown");
    c.receive<&T::Gun_Camera_ButtonDown>("Gun_Camera_ButtonDown");
    c.receive<&T::RCButtonDown>("RCButtonDown");
    c.receive<&T::RespawnButtonDown>("RespawnButtonDown");
    c.receive<&T::SwitchButtonDown>("SwitchButtonDown");
}

void Touch_Event_Listener_CS::onBegin() {
    // Cleared before registering, so the observer never meets a finger id left from earlier.
    fingerID = -1;
    if (Touch_Observer_CS* observer = Touch_Observer_CS::instance.get())
        observer->Add_Listener_Script(this);
    else
        log().error("'Touch_Observer_CS' is not found in the scene; the button '" + node().name() +
                    "' cannot keep its finger out of the free touches.");
}

void Touch_Event_Listener_CS::OnPointerDown(const Engine::PointerEvent& event) {
    // Only a live button may claim a finger, whereas the release below clears the id in any state.
    if (isLive()) fingerID = event.pointerId;
}

void Touch_Event_Listener_CS::OnPointerUp(const Engine::PointerEvent& /*event*/) {
    fingerID = -1;
}

// Disabled while pressed: the finger is let go, the flags stay as they are.
void Touch_Event_Listener_CS::onDisabled() {
    fingerID = -1;
}

void Touch_Event_Listener_CS::onDestroyed() {
    // The observer may be gone before its buttons, so removal is attempted only while it still
    // exists.
    if (Touch_Observer_CS* observer = Touch_Observer_CS::instance.get())
        observer->Remove_Listener_Script(this);
    // No hold flag may outlive the buttons (a scene change destroys them).
    General_Settings_CS::IsTurretLeftButtonPressing = false;
    // The flags are shared by all buttons, so destroying any one listener clears all five holds.
    // The one-shot requests are left as they are.
    General_Settings_CS::IsTurretRightButtonPressing = false;
    General_Settings_CS::IsCannonUpButtonPressing = false;
    General_Settings_CS::IsCannonDownButtonPressing = false;
    General_Settings_CS::IsFireButtonPressing = false;
}

// The hold operations only write a shared flag, which the aiming strategy polls in its normal
// views. If left and right are both down, the turret demand is -1; lifting left alone changes it
// to 1.
void Touch_Event_Listener_CS::TurretLeftButtonDown() {
    General_Settings_CS::IsTurretLeftButtonPressing = true;
}
void Touch_Event_Listener_CS::TurretLeftButtonUp() {
    General_Settings_CS::IsTurretLeftButtonPressing = false;
}
void Touch_Event_Listener_CS::TurretRightButtonDown() {
    General_Settings_CS::IsTurretRightButtonPressing = true;
}
void Touch_Event_Listener_CS::TurretRightButtonUp() {
    General_Settings_CS::IsTurretRightButtonPressing = false;
}
// Read as a cannon demand of -1, which wins over the down button's 1 while both flags are set.
void Touch_Event_Listener_CS::CannonUpButtonDown() {
    General_Settings_CS::IsCannonUpButtonPressing = true;
}
void Touch_Event_Listener_CS::CannonUpButtonUp() {
    General_Settings_CS::IsCannonUpButtonPressing = false;
}
void Touch_Event_Listener_CS::CannonDownButtonDown() {
    General_Settings_CS::IsCannonDownButtonPressing = true;
}
void Touch_Event_Listener_CS::CannonDownButtonUp() {
    General_Settings_CS::IsCannonDownButtonPressing = false;
}
// Stays true between press and release, so the fire strategy calls the trigger on each poll of a
// held button, not just once.
void Touch_Event_Listener_CS::FireButtonDown() {
    General_Settings_CS::IsFireButtonPressing = true;
}
void Touch_Event_Listener_CS::FireButtonUp() {
    General_Settings_CS::IsFireButtonPressing = false;
}
// From here on there is no matching release operation: the flag stays set after the finger lifts,
// and two presses before it is read count as one request.
void Touch_Event_Listener_CS::CameraPointButtonDown() {
    General_Settings_CS::IsCameraPointButtonPressing = true;
}
void Touch_Event_Listener_CS::Gun_Camera_ButtonDown() {
    General_Settings_CS::IsGunCameraButtonPressing = true;
}
void Touch_Event_Listener_CS::RCButtonDown() {
    General_Settings_CS::IsRCButtonPressing = true;
}
void Touch_Event_Listener_CS::RespawnButtonDown() {
    General_Settings_CS::IsRespawnButtonPressing = true;
}
void Touch_Event_Listener_CS::SwitchButtonDown() {
    General_Settings_CS::IsSwitchButtonPressing = true;
}

// ---- cursor -----------------------------------------------------------------------------------------------

void Input_Type_Manager_CS::Set_Cursor_State() {
    // When the option is off, the cursor keeps whatever state it already has; it is neither locked
    // nor hidden here.
    if (!Show_Cursor_Forcibly) return;
    services().input().setCursorLocked(false);
    services().input().setCursorVisible(true);
}

} // namespace Brackenfold::Oakrun
