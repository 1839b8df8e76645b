#include "engine/core/Quat.h"

#include <cmath>

namespace Brackenfold::Engine {

namespace {

// The decompositions below run in double so the read-back is as exact as the float quaternion allows.
struct DQuat {
    double x, y, z, w;
};

constexpr double kDegToRadD = 3.14159265358979323846 / 180.0;
constexpr double kRadToDegD = 180.0 / 3.14159265358979323846;

DQuat toDouble(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat toFloat(DQuat q) {
    return {float(q.x), float(q.y), float(q.z), float(q.w)};
}

DQuat mul(DQuat a, DQuat b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

DQuat normalizedD(DQuat q) {
    const double n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n < 1e-12) return {0, 0, 0, 1};
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Degrees in double, wrapped into [0, 360) as a float (a value that rounds up to 360 becomes 0).
float wrapDegrees(double deg) {
    double r = std::fmod(deg, 360.0);
    if (r < 0.0) r += 360.0;
    const float f = float(r);
    return f >= 360.0f ? 0.0f : f;
}

// Quaternion of the rotation whose columns (images of X, Y and Z) are the orthonormal r, u, f.
DQuat fromBasis(const double r[3], const double u[3], const double f[3]) {
    const double m00 = r[0], m11 = u[1], m22 = f[2];
    const double trace = m00 + m11 + m22;
    DQuat q{};
    if (trace > 0.0) {
        const double s = std::sqrt(trace + 1.0) * 2.0; // 4w
        q = {(u[2] - f[1]) / s, (f[0] - r[2]) / s, (r[1] - u[0]) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        const double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0; // 4x
        q = {0.25 * s, (u[0] + r[1]) / s, (f[0] + r[2]) / s, (u[2] - f[1]) / s};
    } else if (m11 > m22) {
        const double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0; // 4y
        q = {(u[0] + r[1]) / s, 0.25 * s, (f[1] + u[2]) / s, (f[0] - r[2]) / s};
    } else {
        const double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0; // 4z
        q = {(f[0] + r[2]) / s, (f[1] + u[2]) / s, 0.25 * s, (r[1] - u[0]) / s};
    }
    return normalizedD(q);
}

void crossD(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double lengthD(const double v[3]) {
    return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

// Unit vector in v's direction in double; false when v is (nearly) zero.
bool unitD(Vec3 v, double out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    const double len = lengthD(out);
    if (len < kEpsilon) return false;
    for (int i = 0; i < 3; ++i)
        out[i] /= len;
    return true;
}

// Some unit vector perpendicular to the unit vector v.
void perpendicularD(const double v[3], double out[3]) {
    // Cross with the world axis v is least aligned with.
    const double ax = std::fabs(v[0]), ay = std::fabs(v[1]), az = std::fabs(v[2]);
    double other[3] = {0, 0, 0};
    if (ax <= ay && ax <= az) {
        other[0] = 1;
    } else if (ay <= az) {
        other[1] = 1;
    } else {
        other[2] = 1;
    }
    crossD(v, other, out);
    const double len = lengthD(out);
    for (int i = 0; i < 3; ++i)
        out[i] /= len;
}

} // namespace

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    double a[3];
    if (!unitD(axis, a)) return identity();
    const double half = double(degrees) * kDegToRadD * 0.5;
    const double s = std::sin(half);
    return toFloat({a[0] * s, a[1] * s, a[2] * s, std::cos(half)});
}

Quat Quat::fromEuler(float xDegrees, float yDegrees, float zDegrees) {
    const double hx = double(xDegrees) * kDegToRadD * 0.5;
    const double hy = double(yDegrees) * kDegToRadD * 0.5;
    const double hz = double(zDegrees) * kDegToRadD * 0.5;
    const DQuat qx{std::sin(hx), 0, 0, std::cos(hx)};
    const DQuat qy{0, std::sin(hy), 0, std::cos(hy)};
    const DQuat qz{0, 0, std::sin(hz), std::cos(hz)};
    return toFloat(mul(qy, mul(qx, qz)));
}

Vec3 Quat::eulerAngles() const {
    const DQuat q = normalizedD(toDouble(*this));
    // Images of forward, right and up under the rotation (only the components needed).
    const double fx = 2.0 * (q.x * q.z + q.w * q.y);
    const double fy = 2.0 * (q.y * q.z - q.w * q.x);
    const double fz = 1.0 - 2.0 * (q.x * q.x + q.y * q.y);
    const double rx = 1.0 - 2.0 * (q.y * q.y + q.z * q.z);
    const double ry = 2.0 * (q.x * q.y + q.w * q.z);
    const double rz = 2.0 * (q.x * q.z - q.w * q.y);
    const double uy = 1.0 - 2.0 * (q.x * q.x + q.z * q.z);

    // With R = Ry * Rx * Rz: f = (cos x sin y, -sin x, cos x cos y), r.y = cos x sin z, u.y = cos x cos z.
    const double pitch = std::asin(std::fmax(-1.0, std::fmin(1.0, -fy)));
    // cos x taken from r.y and u.y keeps its precision near the poles, where 1 - f.y^2 would not.
    const double cosPitch = std::sqrt(ry * ry + uy * uy);
    double yaw = 0.0;
    double roll = 0.0;
    // Gimbal lock: forward is (within about 0.0006 degrees) straight up or down, so roll and yaw turn about
    // the same axis. Roll is reported as 0 and yaw carries the whole turn; there r = (cos y, 0, -sin y).
    constexpr double kGimbalCos = 1e-5;
    if (cosPitch < kGimbalCos) {
        yaw = std::atan2(-rz, rx);
    } else {
        yaw = std::atan2(fx, fz);
        roll = std::atan2(ry, uy);
    }
    return {wrapDegrees(pitch * kRadToDegD), wrapDegrees(yaw * kRadToDegD), wrapDegrees(roll * kRadToDegD)};
}

void Quat::toAngleAxis(float& degrees, Vec3& axis) const {
    const DQuat q = normalizedD(toDouble(*this));
    const double s = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z);
    if (s < 1e-12) {
        degrees = 0.0f;
        axis = Vec3::right();
        return;
    }
    degrees = float(2.0 * std::atan2(s, q.w) * kRadToDegD);
    axis = {float(q.x / s), float(q.y / s), float(q.z / s)};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    double f[3];
    if (!unitD(forward, f)) return identity();
    double u0[3] = {up.x, up.y, up.z};
    double r[3];
    crossD(u0, f, r);
    double rLen = lengthD(r);
    if (rLen < 1e-6 * std::fmax(lengthD(u0), 1e-30)) {
        // up is zero or parallel to forward: keep world right (or, failing that, world forward) as the
        // rotation's right, made perpendicular to forward.
        const double candidates[2][3] = {{1, 0, 0}, {0, 0, 1}};
        for (const auto& c : candidates) {
            const double d = c[0] * f[0] + c[1] * f[1] + c[2] * f[2];
            for (int i = 0; i < 3; ++i)
                r[i] = c[i] - f[i] * d;
            rLen = lengthD(r);
            if (rLen > 1e-3) break;
        }
    }
    for (double& k : r)
        k /= rLen;
    double u[3];
    crossD(f, r, u);
    return toFloat(fromBasis(r, u, f));
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    double a[3], b[3];
    if (!unitD(from, a) || !unitD(to, b)) return identity();
    const double d = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    if (d < -1.0 + 1e-12) {
        double axis[3];
        perpendicularD(a, axis);
        return toFloat({axis[0], axis[1], axis[2], 0.0});
    }
    // The half-way quaternion: (a x b, 1 + a.b) normalised is the turn by the angle between a and b.
    double c[3];
    crossD(a, b, c);
    return toFloat(normalizedD({c[0], c[1], c[2], 1.0 + d}));
}

Quat inverse(Quat q) {
    const float n = dot(q, q);
    if (n < kEpsilon * kEpsilon) return Quat::identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

float angleBetween(Quat a, Quat b) {
    const DQuat d = mul(normalizedD(toDouble(conjugate(a))), normalizedD(toDouble(b)));
    const double s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return float(2.0 * std::atan2(s, std::fabs(d.w)) * kRadToDegD);
}

Quat slerpUnclamped(Quat a, Quat b, float t) {
    DQuat qa = normalizedD(toDouble(a));
    DQuat qb = normalizedD(toDouble(b));
    double c = qa.x * qb.x + qa.y * qb.y + qa.z * qb.z + qa.w * qb.w;
    if (c < 0.0) {
        qb = {-qb.x, -qb.y, -qb.z, -qb.w};
        c = -c;
    }
    double wa = 1.0 - t;
    double wb = t;
    if (c < 1.0 - 1e-9) {
        const double theta = std::acos(c);
        const double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return toFloat(normalizedD(
        {wa * qa.x + wb * qb.x, wa * qa.y + wb * qb.y, wa * qa.z + wb * qb.z, wa * qa.w + wb * qb.w}));
}

Quat slerp(Quat a, Quat b, float t) {
    return slerpUnclamped(a, b, clamp01(t));
}

Quat lerp(Quat a, Quat b, float t) {
    t = clamp01(t);
    const float sb = dot(a, b) < 0.0f ? -1.0f : 1.0f;
    const Quat q{a.x + (sb * b.x - a.x) * t, a.y + (sb * b.y - a.y) * t, a.z + (sb * b.z - a.z) * t,
                 a.w + (sb * b.w - a.w) * t};
    return normalized(q);
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = angleBetween(from, to);
    if (angle == 0.0f || maxDegrees >= angle) return to;
    return slerpUnclamped(from, to, maxDegrees / angle);
}

bool approxEqual(Quat a, Quat b, float epsDegrees) {
    return angleBetween(a, b) <= epsDegrees;
}

} // namespace Brackenfold::Engine
