#include "engine/core/Curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Brackenfold::Engine {

namespace {
bool earlier(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}
} // namespace

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
    std::stable_sort(keys_.begin(), keys_.end(), earlier);
}

std::size_t Curve::addKey(Keyframe key) {
    const auto index = std::upper_bound(keys_.begin(), keys_.end(), key, earlier) - keys_.begin();
    keys_.insert(keys_.begin() + index, key);
    return static_cast<std::size_t>(index);
}

float Curve::evaluate(float t) const {
    if (keys_.empty()) return 0.0f;
    // Written as !(t >= first) so that a NaN time also gets the first value.
    if (!(t >= keys_.front().time)) return keys_.front().value;
    if (t >= keys_.back().time) return keys_.back().value;

    // First key later than t: it exists and is not the first, so k0.time <= t < k1.time and dt > 0. With
    // keys sharing a time, k0 is the last of them.
    const auto next = std::upper_bound(keys_.begin(), keys_.end(), Keyframe{t, 0, 0, 0}, earlier);
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

    const float dt = k1.time - k0.time;
    const float s = (t - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * (k0.outTangent * dt) + h01 * k1.value + h11 * (k1.inTangent * dt);
}

} // namespace Brackenfold::Engine
