/*
 * Keeps an orbit pivot on the marker it follows and switches its camera, that camera's sound
 * listener and the main-camera tag together. Set_Target stores the marker, jumps to it and resets
 * the view; after that onStep copies the marker's position in each unpaused physics step. Turning
 * and zooming are left to the rotation and zoom components, which are reached from here only
 * through Reset_View.
 */
#include "game/cameras/Camera_Pivot_CS.h"

#include "engine/core/Log.h"
#include "game/cameras/Camera_Rotation_CS.h"
#include "game/cameras/Camera_Zoom_CS.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/Light_Sync_CS.h"

#include <string>

namespace Brackenfold::Oakrun {

void Camera_Pivot_CS::onCreate() {
    thisTransform = &node();
    Listener();
}

void Camera_Pivot_CS::onBegin() {
    if (!Target_Camera) {
        std::string line = "'Target_Camera' is not assigned in the 'Camera_Pivot_CS' of '";
        line.append(node().path()).append("'.");
        log().error(line);
    }
}

// The listener on the camera's object, found once the camera is known.
Engine::SoundListener* Camera_Pivot_CS::Listener() {
    // An empty result is not final: the search runs again on the next call, so a camera assigned
    // after creation still gets its listener switched.
    if (!targetAudioListener)
        if (Engine::Camera* camera = Target_Camera.get())
            targetAudioListener = camera->node().get<Engine::SoundListener>();
    return targetAudioListener.get();
}

Engine::Transform* Camera_Pivot_CS::Target() const {
    return Engine::transformOf(targetTransform);
}

// The rotation is handed the marker because it keeps its own handle to it and turns nothing while
// that handle is empty.
void Camera_Pivot_CS::Reset_View() {
    if (Camera_Rotation_CS* rotation = rotationScript.get()) rotation->Reset(Target());
    if (Camera_Zoom_CS* zoom = zoomScript.get()) zoom->Reset();
}

void Camera_Pivot_CS::Set_Target(Engine::Transform* target) {
    targetTransform = Engine::nodeOf(target);
    // With a null target the pivot stays in place, yet the zoom still goes back to its reset
    // value.
    if (target) transform().setPosition(target->position());
    Reset_View();
}

void Camera_Pivot_CS::Switch_Camera(bool isEnabled, bool resetFlag) {
    Engine::Camera* camera = Target_Camera.get();
    if (camera) camera->setEnabled(isEnabled);
    if (Engine::SoundListener* listener = Listener()) listener->setEnabled(isEnabled);
    if (isEnabled) {
        if (camera) camera->node().setTag(std::string(Engine::Tags::MainCamera));
        if (Light_Sync_CS* light = Light_Sync_CS::Instance.get())
            light->Get_Camera_Pivot(transform(), -90.0f);
    } else if (camera) {
        camera->node().setTag(std::string(Engine::Tags::Untagged));
    }
    // Independent of isEnabled, so a pivot that is being switched off can be reset too.
    if (resetFlag) Reset_View();
}

void Camera_Pivot_CS::onStep() {
    if (Game_Controller_CS::Is_Paused) return;
    // Only the position follows; a destroyed marker leaves the pivot where it was.
    if (Engine::Transform* target = Target()) transform().setPosition(target->position());
}

} // namespace Brackenfold::Oakrun
