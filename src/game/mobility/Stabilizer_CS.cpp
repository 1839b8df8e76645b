#include "game/mobility/Stabilizer_CS.h"

#include "engine/core/Log.h"
#include "engine/core/Quat.h"
#include "engine/scene/Scene.h"
#include "game/frame/Game_Controller_CS.h"

#include <cmath>

namespace Brackenfold::Oakrun {

namespace {
// Corrections smaller than these are rounding (an Euler round trip is not exact to the bit); writing them
// would only tell the physics that a resting body was moved, and wake it.
constexpr float kPositionSlack = 1e-6f; // metres
constexpr float kRotationSlack = 1e-6f; // half the angle in radians between the two rotations
} // namespace

void Stabilizer_CS::onBegin() {
    if (This_Transform) return;
    log().error("'This_Transform' is not assigned in the stabilizer of '" + node().path() +
                "'; it holds nothing.");
    setEnabled(false);
}

void Stabilizer_CS::onFrame() {
    if (Game_Controller_CS::Is_Paused) return;
    Stabilize();
}

void Stabilizer_CS::Stabilize() {
    Engine::Node* held = This_Transform.get();
    if (!held) return;
    Engine::Transform& t = held->transform();
    currentPosition = t.localPosition();
    if (std::fabs(currentPosition.y - Initial_Pos_Y) > kPositionSlack) {
        currentPosition.y = Initial_Pos_Y;
        t.setLocalPosition(currentPosition);
    }
    Initial_Angles.y = t.localEulerAngles().y;
    const Engine::Quat pinned = Engine::Quat::fromEuler(Initial_Angles);
    const Engine::Quat turn = Engine::inverse(t.localRotation()) * pinned;
    if (Engine::length(Engine::Vec3{turn.x, turn.y, turn.z}) > kRotationSlack) t.setLocalRotation(pinned);
}

void Stabilizer_CS::Track_Destroyed_Linkage(bool isLeft) {
    if (isLeft == Is_Left) setEnabled(false);
}

void Stabilizer_CS::Track_Repaired_Linkage(bool isLeft) {
    if (isLeft == Is_Left) setEnabled(true);
}

void Stabilizer_CS::MainBody_Destroyed_Linkage() {
    setEnabled(false);
    scene().destroy(*this);
}

} // namespace Brackenfold::Oakrun
