#pragma once

// Rotations as unit quaternions.
//
// The world frame is left-handed (X right, Y up, Z forward). Seen from an axis's positive end a positive
// angle turns clockwise: +90 about Y takes forward to right (yaw right), +90 about X takes forward to down
// (pitch nose down), +90 about Z takes right to up.
//
// Euler angles are degrees (x = pitch, y = yaw, z = roll), applied roll first, then pitch, then yaw, each
// about the fixed world axes: fromEuler(x, y, z) == angleAxis(y, up) * angleAxis(x, right) * angleAxis(z,
// forward).

#include "engine/core/Vec.h"

namespace Brackenfold::Engine {

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }

    static Quat fromEuler(float xDegrees, float yDegrees, float zDegrees);
    static Quat fromEuler(Vec3 degrees) { return fromEuler(degrees.x, degrees.y, degrees.z); }

    // Turn of 'degrees' about axis (normalised here; a zero axis gives identity).
    static Quat angleAxis(float degrees, Vec3 axis);

    // The rotation whose +Z is forward and whose +Y is as close to up as possible. A zero forward gives
    // identity (callers keep their current rotation then). When forward is parallel to up, world right is
    // kept as the rotation's right where possible, so looking straight down equals fromEuler(90, 0, 0).
    static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

    // Shortest turn taking from's direction to to's. Opposite directions turn 180 degrees about some axis
    // perpendicular to from; a zero vector gives identity.
    static Quat fromToRotation(Vec3 from, Vec3 to);

    // Euler angles in degrees, each in [0, 360), such that fromEuler(eulerAngles()) is this rotation. Pitch
    // comes from [-90, 90] (so 350 means 10 degrees nose up). When pitch is +-90 (gimbal lock) roll is 0 and
    // yaw carries the whole turn.
    Vec3 eulerAngles() const;

    // Angle in [0, 360] and unit axis of this (normalised) rotation; identity gives 0 about +X.
    void toAngleAxis(float& degrees, Vec3& axis) const;

    friend constexpr bool operator==(const Quat&, const Quat&) = default;
};

// Composition: (a * b) applies b first, then a.
constexpr Quat operator*(Quat a, Quat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

// Rotates v by the unit quaternion q.
constexpr Vec3 operator*(Quat q, Vec3 v) {
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

constexpr float dot(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
constexpr Quat conjugate(Quat q) {
    return {-q.x, -q.y, -q.z, q.w};
}

// Conjugate over the squared norm; a (nearly) zero quaternion gives identity.
Quat inverse(Quat q);
// Unit quaternion in q's direction; a (nearly) zero quaternion gives identity.
// Inline: the tracks normalise every link's turn every frame.
inline Quat normalized(Quat q) {
    const float n = std::sqrt(dot(q, q));
    if (n < kEpsilon) return Quat::identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Angle in degrees, in [0, 180], of the turn from a to b.
float angleBetween(Quat a, Quat b);

// Spherical interpolation along the shorter path; slerp clamps t to [0, 1].
Quat slerp(Quat a, Quat b, float t);
Quat slerpUnclamped(Quat a, Quat b, float t);
// Normalised linear interpolation along the shorter path, t clamped; cheaper than slerp, uneven speed.
Quat lerp(Quat a, Quat b, float t);

// Turns from towards to by at most maxDegrees (a negative value turns away); returns to once within reach.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);

// True when a and b are the same rotation to within epsDegrees (q and -q count as equal).
bool approxEqual(Quat a, Quat b, float epsDegrees = 1e-3f);

} // namespace Brackenfold::Engine
