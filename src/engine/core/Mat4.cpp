/*
 * Builds, applies, multiplies and inverts 4x4 matrices whose storage runs column by column, so
 * each group of four values in the brace lists below is one column, not one row. Functions that
 * start from a default Mat4 rely on it being all zeros and fill in just the entries that differ.
 * lookAt hands its work to view, and inverse to tryInverse. A matrix that cannot be inverted comes
 * back from inverse and inverseAffine as all zeros, never as identity.
 */
#include "engine/core/Mat4.h"

#include <cmath>

namespace Brackenfold::Engine {

// Each column is the image of one axis: the axis is rotated, then stretched by its scale factor. A
// zero scale factor leaves a zero column, and such a matrix has no inverse.
Mat4 Mat4::trs(Vec3 translation, Quat rotation, Vec3 scale) {
    const Quat q = normalized(rotation);
    const Vec3 r = q * Vec3::right() * scale.x;
    const Vec3 u = q * Vec3::up() * scale.y;
    const Vec3 f = q * Vec3::forward() * scale.z;
    return {{r.x, r.y, r.z, 0, u.x, u.y, u.z, 0, f.x, f.y, f.z, 0, translation.x, translation.y,
             translation.z, 1}};
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    // Cotangent of half the field of view: 90 degrees gives 1, so a point with y equal to z lands
    // on the top edge.
    const float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
    const float depth = farPlane - nearPlane;
    Mat4 p;
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    // z_ndc = (A z + B) / z with A z + B = -z at the near plane and +z at the far plane.
    p.at(2, 2) = (farPlane + nearPlane) / depth;
    // With near 1 and far 3, A is 2 and B is -3: z = 1 gives (2 - 3) / 1 = -1, and z = 3 gives (6
    // - 3) / 3 = 1.
    p.at(2, 3) = -2.0f * farPlane * nearPlane / depth;
    // Copies view z into w for the later divide; element (3, 3) has to stay 0 for that.
    p.at(3, 2) = 1.0f;
    return p;
}

Mat4 Mat4::view(Vec3 position, Quat rotation) {
    const Quat q = normalized(rotation);
    // The axes stay unscaled because the transpose inverts a rotation only. An unrotated camera at
    // (0, 0, -5) gets z translation +5, putting the world origin 5 units ahead.
    const Vec3 r = q * Vec3::right();
    const Vec3 u = q * Vec3::up();
    const Vec3 f = q * Vec3::forward();
    // Rows are the camera's axes (the transpose of its rotation), then the position moved to the origin.
    return {{r.x, u.x, f.x, 0, r.y, u.y, f.y, 0, r.z, u.z, f.z, 0, -dot(r, position), -dot(u, position),
             -dot(f, position), 1}};
}

Mat4 Mat4::lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    // When eye equals target the direction is zero and lookRotation gives identity, so the view
    // only translates.
    return view(eye, Quat::lookRotation(target - eye, up));
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    const float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    const float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    const float z = m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14];
    const float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    // Affine matrices give w = 1 and skip the divide; w = 0 has no finite projection, so the
    // undivided values are returned. Negative w, from points behind a perspective camera, is still
    // divided and flips x and y.
    if (w == 0.0f || w == 1.0f) return {x, y, z};
    return {x / w, y / w, z / w};
}

Vec3 Mat4::transformVector(Vec3 v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

Mat4 Mat4::transpose() const {
    Mat4 t;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            t.at(r, c) = at(c, r);
    return t;
}

bool Mat4::tryInverse(Mat4& out) const {
    // Cofactor expansion via 2x2 sub-determinants of the top two and bottom two rows, in double.
    double a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = m[i];
    auto e = [&a](int row, int col) { return a[col * 4 + row]; };

    // s0 to s5 take rows 0 and 1, c0 to c5 rows 2 and 3, both over column pairs 01, 02, 03, 12,
    // 13, 23. The determinant pairs s0 with c5, s1 with c4 and so on, so that each product covers
    // all four columns.
    const double s0 = e(0, 0) * e(1, 1) - e(1, 0) * e(0, 1);
    const double s1 = e(0, 0) * e(1, 2) - e(1, 0) * e(0, 2);
    const double s2 = e(0, 0) * e(1, 3) - e(1, 0) * e(0, 3);
    const double s3 = e(0, 1) * e(1, 2) - e(1, 1) * e(0, 2);
    const double s4 = e(0, 1) * e(1, 3) - e(1, 1) * e(0, 3);
    const double s5 = e(0, 2) * e(1, 3) - e(1, 2) * e(0, 3);
    const double c5 = e(2, 2) * e(3, 3) - e(3, 2) * e(2, 3);
    const double c4 = e(2, 1) * e(3, 3) - e(3, 1) * e(2, 3);
    const double c3 = e(2, 1) * e(3, 2) - e(3, 1) * e(2, 2);
    const double c2 = e(2, 0) * e(3, 3) - e(3, 0) * e(2, 3);
    const double c1 = e(2, 0) * e(3, 2) - e(3, 0) * e(2, 2);
    const double c0 = e(2, 0) * e(3, 1) - e(3, 0) * e(2, 1);

    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // Only an exact zero counts as singular, since small determinants can be valid: a uniform
    // scale of 0.001 gives about 1e-9. The finite test also rejects NaN.
    if (det == 0.0 || !std::isfinite(det)) return false;
    const double k = 1.0 / det;

    double inv[4][4]; // [row][col]
    inv[0][0] = (e(1, 1) * c5 - e(1, 2) * c4 + e(1, 3) * c3) * k;
    inv[0][1] = (-e(0, 1) * c5 + e(0, 2) * c4 - e(0, 3) * c3) * k;
    inv[0][2] = (e(3, 1) * s5 - e(3, 2) * s4 + e(3, 3) * s3) * k;
    inv[0][3] = (-e(2, 1) * s5 + e(2, 2) * s4 - e(2, 3) * s3) * k;
    inv[1][0] = (-e(1, 0) * c5 + e(1, 2) * c2 - e(1, 3) * c1) * k;
    inv[1][1] = (e(0, 0) * c5 - e(0, 2) * c2 + e(0, 3) * c1) * k;
    inv[1][2] = (-e(3, 0) * s5 + e(3, 2) * s2 - e(3, 3) * s1) * k;
    inv[1][3] = (e(2, 0) * s5 - e(2, 2) * s2 + e(2, 3) * s1) * k;
    inv[2][0] = (e(1, 0) * c4 - e(1, 1) * c2 + e(1, 3) * c0) * k;
    inv[2][1] = (-e(0, 0) * c4 + e(0, 1) * c2 - e(0, 3) * c0) * k;
    inv[2][2] = (e(3, 0) * s4 - e(3, 1) * s2 + e(3, 3) * s0) * k;
    inv[2][3] = (-e(2, 0) * s4 + e(2, 1) * s2 - e(2, 3) * s0) * k;
    inv[3][0] = (-e(1, 0) * c3 + e(1, 1) * c1 - e(1, 2) * c0) * k;
    inv[3][1] = (e(0, 0) * c3 - e(0, 1) * c1 + e(0, 2) * c0) * k;
    inv[3][2] = (-e(3, 0) * s3 + e(3, 1) * s1 - e(3, 2) * s0) * k;
    inv[3][3] = (e(2, 0) * s3 - e(2, 1) * s1 + e(2, 2) * s0) * k;

    // Writing out last keeps it untouched on failure and lets it be the same matrix as this one.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.at(r, c) = float(inv[r][c]);
    return true;
}

Mat4 Mat4::inverse() const {
    Mat4 out;
    if (!tryInverse(out)) return Mat4{};
    return out;
}

// The bottom row is assumed, not checked, so a perspective matrix must go through inverse instead.
Mat4 Mat4::inverseAffine() const {
    // Inverse of the 3x3 part by cofactors, then the translation taken back through it.
    double a[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            a[r][c] = at(r, c);
    double inv[3][3];
    // Until the loop below multiplies by k, inv holds the transposed cofactors, whose first column
    // also yields the determinant.
    inv[0][0] = a[1][1] * a[2][2] - a[1][2] * a[2][1];
    inv[0][1] = a[0][2] * a[2][1] - a[0][1] * a[2][2];
    inv[0][2] = a[0][1] * a[1][2] - a[0][2] * a[1][1];
    inv[1][0] = a[1][2] * a[2][0] - a[1][0] * a[2][2];
    inv[1][1] = a[0][0] * a[2][2] - a[0][2] * a[2][0];
    inv[1][2] = a[0][2] * a[1][0] - a[0][0] * a[1][2];
    inv[2][0] = a[1][0] * a[2][1] - a[1][1] * a[2][0];
    inv[2][1] = a[0][1] * a[2][0] - a[0][0] * a[2][1];
    inv[2][2] = a[0][0] * a[1][1] - a[0][1] * a[1][0];
    const double det = a[0][0] * inv[0][0] + a[0][1] * inv[1][0] + a[0][2] * inv[2][0];
    if (det == 0.0 || !std::isfinite(det)) return Mat4{};
    const double k = 1.0 / det;
    const double t[3] = {m[12], m[13], m[14]};
    Mat4 out;
    for (int r = 0; r < 3; ++r) {
        double tr = 0.0;
        for (int c = 0; c < 3; ++c) {
            inv[r][c] *= k;
            out.at(r, c) = float(inv[r][c]);
            // Uses the entry already scaled by k. For scale 2 and x translation 6 the entry is 0.5
            // and tr ends at -3, so 8 maps back to 4 - 3 = 1.
            tr -= inv[r][c] * t[c];
        }
        out.at(r, 3) = float(tr);
    }
    out.at(3, 3) = 1.0f;
    return out;
}

// Results go to a separate matrix, so assigning the product back to a or b is fine.
Mat4 operator*(const Mat4& a, const Mat4& b) {
    Mat4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.at(r, k) * b.at(k, c);
            out.at(r, c) = sum;
        }
    return out;
}

// The tolerance is absolute: near 1000 neighbouring floats are about 6e-5 apart, so the default
// eps accepts only equal values there.
bool approxEqual(const Mat4& a, const Mat4& b, float eps) {
    for (int i = 0; i < 16; ++i)
        if (std::fabs(a.m[i] - b.m[i]) > eps) return false;
    return true;
}

} // namespace Brackenfold::Engine
