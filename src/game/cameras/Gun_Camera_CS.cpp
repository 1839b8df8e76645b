/*
 * Holds the gun-sight camera on the selected tank's gun marker and zooms it by pinch. onCreate
 * publishes Instance, and onBegin checks FOV, puts the view in its off state and binds the input.
 * Set_Target and Switch_Gun_Camera change the marker and the on state; onFrame zooms only while
 * the camera is on, whereas onStep and onLateFrame copy the marker's placement in either state.
 */
#include "game/cameras/Gun_Camera_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/General_Settings_CS.h"
#include "game/frame/Light_Sync_CS.h"
#include "game/input/Gun_Camera_Input_CS.h"

#include <cstdio>
#include <string>

namespace Brackenfold::Oakrun {

namespace {

constexpr Engine::Vec2 kDefaultFOV{5, 60};

} // namespace

// Ready at creation: tanks announce themselves as selected (and the manager hands the gun marker on) before
// this component's first frame.
void Gun_Camera_CS::onCreate() {
    Instance = this;
    thisAudioListener = node().get<Engine::SoundListener>();
}

void Gun_Camera_CS::onBegin() {
    // Stated as the valid case and then negated, so a NaN bound is rejected as well, since
    // comparisons with NaN are false. (10, 40) passes; (60, 5) fails on x <= y and is replaced.
    if (!(FOV.x > 0 && FOV.x <= FOV.y && FOV.y < 180)) {
        char values[64];
        std::snprintf(values, sizeof values, "(%g, %g)", FOV.x, FOV.y);
        std::string line = "'FOV' of the 'Gun_Camera_CS' of '";
        line.append(node().path())
            .append("' must be the narrowest and the widest field of view, 0 < x <= y < 180; it is ")
            .append(values)
            .append(", and (5, 60) is used.");
        log().error(line);
        FOV = kDefaultFOV;
    }
    if (Engine::Camera* camera = Gun_Camera.get()) {
        camera->setEnabled(false);
        // Has to follow the range check above, because it opens the view at FOV.y.
        Set_FOV(FOV.y);
    } else {
        std::string line = "'Gun_Camera' is not assigned in the 'Gun_Camera_CS' of '";
        line.append(node().path()).append("'.");
        log().error(line);
        targetFOV = currentFOV = FOV.y;
    }
    node().setTag(std::string(Engine::Tags::Untagged));
    // Second attempt, for a listener that was not on the node yet at creation.
    if (!thisAudioListener) thisAudioListener = node().get<Engine::SoundListener>();
    if (Engine::SoundListener* listener = thisAudioListener.get()) listener->setEnabled(false);
    if (Engine::UiImage* image = enableImage.get()) image->setEnabled(false);

    inputScript = node().get<Gun_Camera_Input_CS>();
    if (Gun_Camera_Input_CS* input = inputScript.get()) {
        input->Prepare(this);
    } else {
        std::string line = "'Gun_Camera_Input_CS' is not found on '";
        line.append(node().path()).append("'; the gun sight cannot be zoomed by pinching.");
        log().warning(line);
    }
}

void Gun_Camera_CS::Set_FOV(float fov) {
    Engine::Camera* camera = Gun_Camera.get();
    if (camera) camera->fieldOfView = fov;
    // Reading the value back makes target and current equal to what the camera holds, so no
    // smoothing starts from a difference between them.
    targetFOV = currentFOV = camera ? camera->fieldOfView : fov;
}

Engine::Transform* Gun_Camera_CS::Target() const {
    return Engine::transformOf(targetTransform);
}

bool Gun_Camera_CS::Is_On() const {
    const Engine::Camera* camera = Gun_Camera.get();
    // The camera's own enabled state is the only record of being on, so there is no separate flag
    // to keep in step; without a camera the answer is false.
    return camera && camera->enabled();
}

void Gun_Camera_CS::Set_Target(Engine::Transform* target) {
    targetTransform = Engine::nodeOf(target);
    // Only the position is taken here; the rotation comes with the next Follow_Target.
    if (target) transform().setPosition(target->position());
    // Every new tank starts at the widest view, without smoothing.
    Set_FOV(FOV.y);
}

void Gun_Camera_CS::Switch_Gun_Camera(bool isEnabled) {
    Engine::Camera* camera = Gun_Camera.get();
    const std::string tag(isEnabled ? Engine::Tags::MainCamera : Engine::Tags::Untagged);
    node().setTag(tag);
    // The mark belongs on the camera's own object, should the camera sit elsewhere.
    if (camera && &camera->node() != &node()) camera->node().setTag(tag);
    if (camera) camera->setEnabled(isEnabled);
    if (Engine::SoundListener* listener = thisAudioListener.get()) listener->setEnabled(isEnabled);
    if (Engine::UiImage* image = enableImage.get()) image->setEnabled(isEnabled);
    if (isEnabled) {
        if (Engine::Node* buttons = cannonButtonsObject.get()) buttons->setActive(false);
        // The second value is 0 here, where the orbit pivots pass -90.
        if (Light_Sync_CS* light = Light_Sync_CS::Instance.get()) light->Get_Camera_Pivot(transform(), 0.0f);
        // The buttons are hidden now and would never see their release.
        General_Settings_CS::Release_Aiming_Buttons();
    } else if (Engine::Node* buttons = cannonButtonsObject.get()) {
        buttons->setActive(true);
    }
}

void Gun_Camera_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused || !Is_On()) return;
    if (Gun_Camera_Input_CS* input = inputScript.get()) input->Get_Input();
    // With the default range, a target of 60 and a Zoom_Input of -0.5 give 30; from 8 the same
    // input gives 4, which is held at 5.
    targetFOV = Engine::clamp(targetFOV * (1.0f + Zoom_Input), FOV.x, FOV.y);
    if (currentFOV == targetFOV) return;
    const float dt = time().deltaTime();
    // The smoothing time is two frames, whatever their length: 0.04 s at 0.02 s a frame.
    currentFOV = Engine::smoothDamp(currentFOV, targetFOV, currentZoomVelocity, 2.0f * dt, dt);
    // Is_On has already found the camera in this call, so the handle is used without another test.
    Gun_Camera->fieldOfView = currentFOV;
}

// Overwrites position and rotation together and adds nothing up, so running it several times in a
// frame does no harm. Without a marker the last placement stays.
void Gun_Camera_CS::Follow_Target() {
    if (Engine::Transform* target = Target())
        transform().setPlacement(target->position(), target->rotation());
}

void Gun_Camera_CS::onStep() {
    if (Game_Controller_CS::Is_Paused) return;
    Follow_Target();
}

void Gun_Camera_CS::onLateFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    Follow_Target();
}

} // namespace Brackenfold::Oakrun
