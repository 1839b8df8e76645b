#pragma once

// Scalar helpers shared by the whole engine: clamping, interpolation, angle wrapping, rounding and
// critically damped smoothing. Everything here is inline; the vector forms of these helpers live in Vec.h.

#include <cfloat>
#include <cmath>
#include <limits>

namespace Brackenfold::Engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// The length below which the engine treats a vector (or a quaternion's norm) as zero.
inline constexpr float kEpsilon = 1e-5f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

constexpr float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}

// Interpolates from a (t = 0) to b (t = 1); t is clamped to [0, 1].
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * clamp01(t);
}
constexpr float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}

// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
constexpr float inverseLerp(float a, float b, float v) {
    return a != b ? clamp01((v - a) / (b - a)) : 0.0f;
}

// 1 for x >= 0 (including +0 and -0), otherwise -1.
constexpr float sign(float x) {
    return x >= 0.0f ? 1.0f : -1.0f;
}

// v - floor(v / length) * length, always in [0, length). A length <= 0 gives 0.
inline float wrap(float v, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float r = v - std::floor(v / length) * length;
    // Rounding can land a hair outside the range (e.g. -1e-8 wrapped by 360 rounds to 360).
    if (r < 0.0f) r += length;
    if (r >= length) r = 0.0f;
    return r;
}

// v wrapped into [lo, hi).
inline float wrapRange(float v, float lo, float hi) {
    return lo + wrap(v - lo, hi - lo);
}

// Shortest signed turn in degrees from current to target, in (-180, 180]; a half turn either way is +180.
inline float deltaAngle(float current, float target) {
    float d = wrap(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// Steps current towards target by at most maxDelta; returns target exactly once it is within reach.
constexpr float moveTowards(float current, float target, float maxDelta) {
    const float d = target - current;
    if ((d < 0.0f ? -d : d) <= maxDelta) return target;
    return current + sign(d) * maxDelta;
}

// Like moveTowards for angles in degrees, turning the short way round. The result is current plus the
// clamped turn, so it is not wrapped into [0, 360); once within reach it is target itself.
inline float moveTowardsAngle(float current, float target, float maxDelta) {
    const float d = deltaAngle(current, target);
    if (std::fabs(d) <= maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}

// Nearest whole number, halves going to the even neighbour (0.5 -> 0, 1.5 -> 2, -1.5 -> -2). Independent of
// the floating-point rounding mode. NaN gives 0; values beyond int's range saturate.
inline int roundHalfEven(float v) {
    if (std::isnan(v)) return 0;
    const float lo = std::floor(v);
    const float frac = v - lo; // exact for floats
    float r = lo;
    if (frac > 0.5f) {
        r = lo + 1.0f;
    } else if (frac == 0.5f) {
        const bool loIsEven = std::floor(lo * 0.5f) == lo * 0.5f;
        r = loIsEven ? lo : lo + 1.0f;
    }
    // 2^31 is exactly representable; INT_MAX is not, so compare against the power of two.
    if (r >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (r < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

// True when a and b are equal up to float noise: |a - b| < max(1e-6 * max(|a|, |b|), 8 * FLT_EPSILON).
inline bool approximately(float a, float b) {
    const float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(a - b) < std::fmax(1e-6f * scale, 8.0f * FLT_EPSILON);
}

// Critically damped smoothing of current towards target. velocity belongs to the caller and is updated on
// every call; smoothTime is roughly the time to reach the target, dt the time step and maxSpeed caps how fast
// the value may move. The result never passes target: when it would, it is target and velocity becomes 0.
inline float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt,
                        float maxSpeed = kInfinity) {
    const float time = std::fmax(0.0001f, smoothTime);
    const float omega = 2.0f / time;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * time;
    const float change = clamp(current - target, -maxChange, maxChange);
    const float clampedTarget = current - change;
    const float k = (velocity + omega * change) * dt;
    velocity = (velocity - omega * k) * e;
    float result = clampedTarget + (change + k) * e;
    if ((target - current > 0.0f) == (result > target)) {
        result = target;
        velocity = 0.0f;
    }
    return result;
}

} // namespace Brackenfold::Engine
