#include "game/cameras/Camera_Rotation_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Quat.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/input/Camera_Rotation_Input_CS.h"

#include <cmath>
#include <string>

namespace Brackenfold::Oakrun {

namespace {

constexpr float kTPVHorizontalSpeed = 2500;
constexpr float kTPVVerticalSpeed = -1250;
constexpr float kTPVMinElevation = -10;
constexpr float kTPVMaxElevation = 90;
constexpr float kTPVResetElevation = 10;
constexpr float kFPVElevationLimit = 60;

// An angle in degrees brought into [-180, 180).
float signedAngle(float degrees) {
    return Engine::wrapRange(degrees, -180.0f, 180.0f);
}

} // namespace

void Camera_Rotation_CS::onCreate() {
    thisTransform = &node();
    targetAngles = transform().eulerAngles();
    Find_Input();
}

void Camera_Rotation_CS::onBegin() {
    if (!inputScript) Find_Input();
    if (!inputScript) {
        std::string line = "'Camera_Rotation_Input_CS' is not found on '";
        line.append(node().path()).append("'; the camera cannot be turned by dragging.");
        log().warning(line);
    }
    if (!targetCamera) {
        std::string line = "'targetCamera' is not assigned in the 'Camera_Rotation_CS' of '";
        line.append(node().path()).append("'.");
        log().error(line);
    }
}

void Camera_Rotation_CS::Find_Input() {
    if (Camera_Rotation_Input_CS* input = node().get<Camera_Rotation_Input_CS>()) {
        inputScript = input;
        input->Prepare(this);
    }
}

bool Camera_Rotation_CS::Camera_Live() const {
    const Engine::Camera* camera = targetCamera.get();
    return camera && camera->enabled();
}

// The demands are one frame's drag, and the view turns by each frame's drag once, in the first physics step
// after it was written: at 30 frames a second the frame's second step adds nothing, and above 60 a frame
// without steps hands its drag on to the next step. So a drag turns the view as far at any frame rate, while
// the turn itself still happens in the physics step.
void Camera_Rotation_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused || !Camera_Live()) {
        Drop_Drag(); // a drag is not kept for later
        return;
    }
    if (!inputTaken) pendingDrag += Engine::Vec2{Horizontal_Input, Vertical_Input}; // no step since
    Horizontal_Input = 0;
    Vertical_Input = 0;
    if (Camera_Rotation_Input_CS* input = inputScript.get()) input->Get_Input();
    inputTaken = false;
}

void Camera_Rotation_CS::onStep() {
    if (Game_Controller_CS::Is_Paused || !Camera_Live()) return;
    Engine::Node* target = targetTransform.get();
    if (!target) return;
    Engine::Vec2 drag = pendingDrag;
    pendingDrag = {};
    if (!inputTaken) {
        drag += Engine::Vec2{Horizontal_Input, Vertical_Input};
        inputTaken = true;
    }
    const float h = time().fixedDeltaTime();
    if (forFPV)
        FPV_Step(target->transform(), drag, h);
    else
        TPV_Step(drag, h);
}

void Camera_Rotation_CS::Drop_Drag() {
    pendingDrag = {};
    Horizontal_Input = 0;
    Vertical_Input = 0;
    inputTaken = false;
}

// Smooths towards the target the short way round: a target carried past 360 never turns the long way back.
float Camera_Rotation_CS::Smooth_Angle(float current, float target, float& velocity, float h) const {
    return Engine::smoothDamp(current, current + Engine::deltaAngle(current, target), velocity, 2.0f * h, h);
}

void Camera_Rotation_CS::TPV_Step(const Engine::Vec2& drag, float h) {
    targetAngles.y += drag.x * kTPVHorizontalSpeed;
    targetAngles.z =
        Engine::clamp(targetAngles.z + drag.y * kTPVVerticalSpeed, kTPVMinElevation, kTPVMaxElevation);
    currentAngles.y = Smooth_Angle(currentAngles.y, targetAngles.y, rotationVelocity.y, h);
    currentAngles.z = Smooth_Angle(currentAngles.z, targetAngles.z, rotationVelocity.z, h);
    // World angles: the view keeps its direction while the tank turns under it.
    transform().setEulerAngles(currentAngles);
}

void Camera_Rotation_CS::FPV_Step(Engine::Transform& target, const Engine::Vec2& drag, float h) {
    // Zoomed in, the head turns slower: 2000 at 60 degrees, 245 at 5 degrees.
    const float fov = targetCamera ? targetCamera->fieldOfView : 60.0f;
    const float speed = 50.0f + 1950.0f * Engine::clamp01(fov / 50.0f);
    targetAngles.y += drag.x * speed;

    // A vertical drag in this frame (turned in an earlier step of the frame or now) holds the levelling off.
    if (Vertical_Input != 0.0f || drag.y != 0.0f) {
        noInputCount = 0;
        targetAngles.z =
            Engine::clamp(targetAngles.z - drag.y * speed, -kFPVElevationLimit, kFPVElevationLimit);
    } else {
        noInputCount = std::fmin(noInputCount + h, 1.0f);
        if (noInputCount > 0.0f && std::fabs(signedAngle(currentAngles.z)) <= 1.0f) {
            // Level the head: bring the elevation towards the pitch of the pivot's +X axis (positive when
            // the axis points below the horizon), more firmly the longer no vertical drag came.
            const Engine::Vec3 axis = transform().right();
            const float pitch = signedAngle(Engine::Quat::lookRotation(axis).eulerAngles().x);
            targetAngles.z += noInputCount * (pitch - targetAngles.z);
        } else {
            targetAngles.z = Engine::clamp(targetAngles.z, -kFPVElevationLimit, kFPVElevationLimit);
        }
    }

    currentAngles.y = Smooth_Angle(currentAngles.y, targetAngles.y, rotationVelocity.y, h);
    currentAngles.z = Smooth_Angle(currentAngles.z, targetAngles.z, rotationVelocity.z, h);
    // The head turns with the tank.
    transform().setRotation(target.rotation() * Engine::Quat::fromEuler(currentAngles));
}

void Camera_Rotation_CS::Reset(Engine::Transform* target) {
    targetTransform = Engine::nodeOf(target);
    targetAngles.x = 0;
    Drop_Drag();         // a drag made before does not turn the new view
    if (!target) return; // nothing to face yet
    if (forFPV) {
        targetAngles.y = 90;
        targetAngles.z = 0;
        noInputCount = 0;
        currentAngles = targetAngles;
        transform().setRotation(target->rotation() * Engine::Quat::fromEuler(currentAngles));
    } else {
        targetAngles.z = kTPVResetElevation;
        targetAngles.y = target->eulerAngles().y + 90.0f; // behind the tank
        currentAngles = targetAngles;
        transform().setEulerAngles(currentAngles);
    }
    // The smoothing velocities carry on.
}

} // namespace Brackenfold::Oakrun
