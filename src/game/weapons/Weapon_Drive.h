#pragma once

// Helpers shared by the turret and cannon drives.

#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "game/cameras/Gun_Camera_CS.h"

namespace Brackenfold::Oakrun::Weapon_Drive {

// The drives ramp their rate with Engine::moveTowards and wrap angles with Engine::deltaAngle.
// The ramp's step for one physics step of length h with a ramp time in seconds per unit of rate; a ramp
// time of 0 reaches the goal at once.
inline float Ramp_Step(float h, float rampTime) {
    return rampTime > 0 ? h / rampTime : Engine::kInfinity;
}

// Whether the scene's gun-sight camera is on; a scene without one counts as off.
inline bool Gun_Sight_On() {
    const Gun_Camera_CS* gun = Gun_Camera_CS::Instance.get();
    const Engine::Camera* camera = gun ? gun->Gun_Camera.get() : nullptr;
    return camera && camera->enabled();
}

} // namespace Brackenfold::Oakrun::Weapon_Drive
