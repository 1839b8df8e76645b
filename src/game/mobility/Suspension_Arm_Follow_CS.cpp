#include "game/mobility/Suspension_Arm_Follow_CS.h"

#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace Brackenfold::Oakrun {

void Suspension_Arm_Follow_CS::Follow_Wheels() {
    const std::size_t n = std::min({Arms.size(), Wheels.size(), Pivots.size()});
    for (std::size_t i = 0; i < n; ++i) {
        Engine::Node* arm = Arms[i].get();
        const Engine::Node* wheel = Wheels[i].get();
        if (!arm || !wheel) continue;
        // Group axes: X up, Z forward. An arm at angle a points from its pivot along
        // (-sin a, 0, -cos a): backwards, and downwards for a positive a.
        const Engine::Vec3 d = Pivots[i] - wheel->transform().localPosition();
        if (std::abs(d.x) < 1e-6f && std::abs(d.z) < 1e-6f) continue;
        const float angle = std::atan2(d.x, d.z) * Engine::kRad2Deg;
        arm->transform().setLocalEulerAngles({0, angle, 0});
    }
}

} // namespace Brackenfold::Oakrun
