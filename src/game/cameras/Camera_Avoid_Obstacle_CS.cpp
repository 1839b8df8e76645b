/*
 * Slides the camera along its pivot's local X axis so that obstacles do not come between them.
 * Each step sweeps a sphere to choose a target distance, then moves the current distance towards
 * it at a limited speed, so a sudden hit does not make the view jump.
 */
#include "game/cameras/Camera_Avoid_Obstacle_CS.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Services.h"
#include "game/frame/Game_Controller_CS.h"
#include "game/frame/Layer_Settings_CS.h"

#include <cmath>
#include <string>

namespace Brackenfold::Oakrun {

namespace {

constexpr float kSphereRadius = 0.5f;
constexpr float kMinDistance = 2;
constexpr float kMaxDistance = 30;
constexpr float kSpeed = 30; // units per second

} // namespace

void Camera_Avoid_Obstacle_CS::onBegin() {
    thisTransform = &node();
    pivotTransform = node().parent();
    thisCamera = node().get<Engine::Camera>();
    currentLocalPos = transform().localPosition();
    currentDist = targetDist = initialDist = currentLocalPos.x;
    if (!pivotTransform || !thisCamera) {
        std::string line = "'Camera_Avoid_Obstacle_CS' on '";
        line.append(node().path()).append("' needs a camera on its object and a pivot above it.");
        log().error(line);
        // The later steps depend on both objects, so the component switches itself off after one
        // report.
        setEnabled(false);
    }
}

void Camera_Avoid_Obstacle_CS::onStep() {
    if (Game_Controller_CS::Is_Paused) return;
    const Engine::Camera* camera = thisCamera.get();
    Engine::Node* pivot = pivotTransform.get();
    if (!camera || !camera->enabled() || !pivot) return;

    const Engine::Vec3 from = pivot->transform().position();
    const Engine::Vec3 towards = transform().position() - from;
    Engine::QueryHit hit;
    // The sweep covers the full scene distance, not the current one; otherwise a pulled-in camera
    // would miss the obstacle behind it and swing in and out.
    if (services().physics().castSphere(from, kSphereRadius, towards, initialDist, hit,
                                        Layer_Settings_CS::Bits(Layer_Settings_CS::Camera_Layer_Mask))) {
        // With a scene distance of 10, a hit at 1.2 gives 2 and a hit at 6 gives 6; with a scene
        // distance of 0.5, any hit gives 0.5.
        isAvoiding = true;
        // Never closer than 2, but never pushed out beyond the scene distance either (a camera placed
        // nearer than 2, like the first-person one, stays where it is).
        targetDist = std::fmin(Engine::clamp(hit.distance, kMinDistance, kMaxDistance), initialDist);
    } else if (isAvoiding) {
        isAvoiding = false;
        targetDist = initialDist;
    }

    if (currentDist != targetDist) {
        currentDist = Engine::moveTowards(currentDist, targetDist, kSpeed * time().fixedDeltaTime());
        transform().setLocalPosition({currentDist, currentLocalPos.y, currentLocalPos.z});
    }
}

} // namespace Brackenfold::Oakrun
