#pragma once

// Two- and three-component float vectors. The world frame is left-handed: X right, Y up, Z forward, and
// cross(right, up) == forward.

#include "engine/core/MathUtil.h"

#include <cassert>
#include <cmath>

namespace Brackenfold::Engine {

struct Vec2 {
    float x = 0, y = 0;

    static constexpr Vec2 zero() { return {0, 0}; }
    static constexpr Vec2 one() { return {1, 1}; }
    static constexpr Vec2 up() { return {0, 1}; }
    static constexpr Vec2 down() { return {0, -1}; }
    static constexpr Vec2 right() { return {1, 0}; }
    static constexpr Vec2 left() { return {-1, 0}; }

    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 2);
        return i == 0 ? x : y;
    }
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 2);
        return i == 0 ? x : y;
    }

    constexpr Vec2& operator+=(Vec2 o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(Vec2 o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    constexpr Vec2& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
    constexpr Vec2& operator/=(float s) {
        x /= s;
        y /= s;
        return *this;
    }

    friend constexpr bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 down() { return {0, -1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 back() { return {0, 0, -1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
    static constexpr Vec3 left() { return {-1, 0, 0}; }

    constexpr float operator[](int i) const {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    constexpr float& operator[](int i) {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }

    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(Vec3 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    constexpr Vec3& operator/=(float s) {
        x /= s;
        y /= s;
        z /= s;
        return *this;
    }

    friend constexpr bool operator==(const Vec3&, const Vec3&) = default;
};

// ---- Arithmetic -------------------------------------------------------------------------------------------

constexpr Vec2 operator+(Vec2 a, Vec2 b) {
    return {a.x + b.x, a.y + b.y};
}
constexpr Vec2 operator-(Vec2 a, Vec2 b) {
    return {a.x - b.x, a.y - b.y};
}
constexpr Vec2 operator-(Vec2 a) {
    return {-a.x, -a.y};
}
constexpr Vec2 operator+(Vec2 a) {
    return a;
}
constexpr Vec2 operator*(Vec2 a, float s) {
    return {a.x * s, a.y * s};
}
constexpr Vec2 operator*(float s, Vec2 a) {
    return {a.x * s, a.y * s};
}
constexpr Vec2 operator/(Vec2 a, float s) {
    return {a.x / s, a.y / s};
}

constexpr Vec3 operator+(Vec3 a, Vec3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vec3 operator-(Vec3 a, Vec3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vec3 operator-(Vec3 a) {
    return {-a.x, -a.y, -a.z};
}
constexpr Vec3 operator+(Vec3 a) {
    return a;
}
constexpr Vec3 operator*(Vec3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vec3 operator*(float s, Vec3 a) {
    return {a.x * s, a.y * s, a.z * s};
}
constexpr Vec3 operator/(Vec3 a, float s) {
    return {a.x / s, a.y / s, a.z / s};
}

constexpr float dot(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
constexpr float dot(Vec3 a, Vec3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Standard formula; in our frame cross(right, up) == forward.
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

constexpr float lengthSquared(Vec2 v) {
    return dot(v, v);
}
constexpr float lengthSquared(Vec3 v) {
    return dot(v, v);
}
inline float length(Vec2 v) {
    return std::sqrt(lengthSquared(v));
}
inline float length(Vec3 v) {
    return std::sqrt(lengthSquared(v));
}
inline float distance(Vec2 a, Vec2 b) {
    return length(a - b);
}
inline float distance(Vec3 a, Vec3 b) {
    return length(a - b);
}

// Unit vector in v's direction, or the zero vector when v is shorter than kEpsilon.
inline Vec2 normalized(Vec2 v) {
    const float len = length(v);
    return len < kEpsilon ? Vec2{} : v / len;
}
inline Vec3 normalized(Vec3 v) {
    const float len = length(v);
    return len < kEpsilon ? Vec3{} : v / len;
}

// Component-wise product.
constexpr Vec2 scale(Vec2 a, Vec2 b) {
    return {a.x * b.x, a.y * b.y};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

constexpr Vec2 min(Vec2 a, Vec2 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
}
constexpr Vec2 max(Vec2 a, Vec2 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
}
constexpr Vec3 min(Vec3 a, Vec3 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
}
constexpr Vec3 max(Vec3 a, Vec3 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
}

// ---- Interpolation ----------------------------------------------------------------------------------------

constexpr Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
constexpr Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}

// Turns a's direction towards b's by the fraction t (clamped to [0, 1]) while the length goes linearly from
// |a| to |b|. A zero vector on either side, or parallel directions, fall back to lerp; opposite directions
// turn about some axis perpendicular to a.
inline Vec3 slerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    const double la = std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z);
    const double lb = std::sqrt(double(b.x) * b.x + double(b.y) * b.y + double(b.z) * b.z);
    if (la < kEpsilon || lb < kEpsilon) return lerp(a, b, t);
    const double ua[3] = {a.x / la, a.y / la, a.z / la};
    const double ub[3] = {b.x / lb, b.y / lb, b.z / lb};
    double axis[3] = {ua[1] * ub[2] - ua[2] * ub[1], ua[2] * ub[0] - ua[0] * ub[2],
                      ua[0] * ub[1] - ua[1] * ub[0]};
    const double c = ua[0] * ub[0] + ua[1] * ub[1] + ua[2] * ub[2];
    double s = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    // How far to turn: t times the angle between the directions.
    const double angle = std::atan2(s, c) * t;
    if (s < 1e-7) {
        if (c > 0.0) return lerp(a, b, t);
        // Opposite directions: any axis perpendicular to a will do. Cross a with the world axis it is least
        // aligned with.
        const double fx = std::fabs(ua[0]), fy = std::fabs(ua[1]), fz = std::fabs(ua[2]);
        const double other[3] = {fx <= fy && fx <= fz ? 1.0 : 0.0, fy < fx && fy <= fz ? 1.0 : 0.0,
                                 fz < fx && fz < fy ? 1.0 : 0.0};
        axis[0] = ua[1] * other[2] - ua[2] * other[1];
        axis[1] = ua[2] * other[0] - ua[0] * other[2];
        axis[2] = ua[0] * other[1] - ua[1] * other[0];
        s = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    }
    for (double& k : axis)
        k /= s;
    // Rotate ua about the unit axis, which is perpendicular to ua.
    const double ca = std::cos(angle), sa = std::sin(angle);
    const double perp[3] = {axis[1] * ua[2] - axis[2] * ua[1], axis[2] * ua[0] - axis[0] * ua[2],
                            axis[0] * ua[1] - axis[1] * ua[0]};
    const double len = la + (lb - la) * t;
    return {float((ua[0] * ca + perp[0] * sa) * len), float((ua[1] * ca + perp[1] * sa) * len),
            float((ua[2] * ca + perp[2] * sa) * len)};
}

// ---- Angles and projections -------------------------------------------------------------------------------

// Unsigned angle in degrees, in [0, 180]; 0 when either vector is (nearly) zero.
inline float angleBetween(Vec3 a, Vec3 b) {
    const float la = length(a), lb = length(b);
    if (la * lb < 1e-15f) return 0.0f;
    const Vec3 ua = a / la, ub = b / lb;
    // atan2 keeps full precision near 0 and 180 degrees, where acos of the cosine would not.
    return std::atan2(length(cross(ua, ub)), clamp(dot(ua, ub), -1.0f, 1.0f)) * kRad2Deg;
}

inline float angleBetween(Vec2 a, Vec2 b) {
    return angleBetween(Vec3{a.x, a.y, 0}, Vec3{b.x, b.y, 0});
}

// Angle from 'from' to 'to' in degrees, in [-180, 180]: positive when cross(from, to) points along axis,
// i.e. a clockwise turn seen from the axis's positive end.
inline float signedAngle(Vec3 from, Vec3 to, Vec3 axis) {
    return angleBetween(from, to) * sign(dot(axis, cross(from, to)));
}

// The part of v along onNormal (need not be unit); zero when onNormal is (nearly) zero.
inline Vec3 project(Vec3 v, Vec3 onNormal) {
    const float nn = lengthSquared(onNormal);
    if (nn < kEpsilon * kEpsilon) return Vec3{};
    return onNormal * (dot(v, onNormal) / nn);
}

// v with its part along planeNormal removed.
inline Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal) {
    return v - project(v, planeNormal);
}

// ---- Stepping and smoothing -------------------------------------------------------------------------------

// Steps current towards target by a distance of at most maxDelta; returns target exactly once within reach.
inline Vec2 moveTowards(Vec2 current, Vec2 target, float maxDelta) {
    const Vec2 d = target - current;
    const float dist = length(d);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}
inline Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 d = target - current;
    const float dist = length(d);
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d / dist * maxDelta;
}

// True when a and b are no further than eps apart.
constexpr bool approxEqual(Vec2 a, Vec2 b, float eps = 1e-5f) {
    return lengthSquared(a - b) <= eps * eps;
}
constexpr bool approxEqual(Vec3 a, Vec3 b, float eps = 1e-5f) {
    return lengthSquared(a - b) <= eps * eps;
}

namespace Detail {
template <class V>
V smoothDampVector(V current, V target, V& velocity, float smoothTime, float dt, float maxSpeed) {
    const float time = std::fmax(0.0001f, smoothTime);
    const float omega = 2.0f / time;
    const float x = omega * dt;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float maxChange = maxSpeed * time;
    V change = current - target;
    const float changeSq = lengthSquared(change);
    if (changeSq > maxChange * maxChange) change = change * (maxChange / std::sqrt(changeSq));
    const V clampedTarget = current - change;
    const V k = (velocity + change * omega) * dt;
    velocity = (velocity - k * omega) * e;
    V result = clampedTarget + (change + k) * e;
    if (dot(target - current, result - target) > 0.0f) {
        result = target;
        velocity = V{};
    }
    return result;
}
} // namespace Detail

// The vector forms of smoothDamp (see MathUtil.h): the step is limited by its length (maxSpeed * smoothTime)
// rather than per component, and the result lands on target with zero velocity once it would pass it.
inline Vec2 smoothDamp(Vec2 current, Vec2 target, Vec2& velocity, float smoothTime, float dt,
                       float maxSpeed = kInfinity) {
    return Detail::smoothDampVector(current, target, velocity, smoothTime, dt, maxSpeed);
}
inline Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float dt,
                       float maxSpeed = kInfinity) {
    return Detail::smoothDampVector(current, target, velocity, smoothTime, dt, maxSpeed);
}

} // namespace Brackenfold::Engine
