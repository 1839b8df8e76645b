#pragma once

// 4x4 float matrix, column-major: element (row, col) is m[col * 4 + row], so the translation of an affine
// matrix sits in m[12], m[13], m[14] and the array can be handed to OpenGL without transposing. Matrices
// act on column vectors: (a * b) * p == a * (b * p), i.e. b is applied first.
//
// Camera and clip conventions used by the renderer:
// - View space is the camera's own frame, which is left-handed like the world: X right, Y up and +Z the
//   direction the camera looks. view() is simply the inverse of the camera's rotation and position, with no
//   axis flip.
// - perspective() maps that +Z-forward view space to OpenGL clip space: w_clip = +z_view, and depth goes
//   from -1 at the near plane to +1 at the far plane. OpenGL's normalised device space is itself left-handed
//   (+Z into the screen), so no reflection happens anywhere on the way from world to screen: a triangle that
//   winds clockwise as the camera sees it in the world winds clockwise on screen.

#include "engine/core/Quat.h"
#include "engine/core/Vec.h"

namespace Brackenfold::Engine {

struct Mat4 {
    float m[16] = {};

    static constexpr Mat4 identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }

    // Translate * rotate * scale: scales first, then rotates, then translates.
    static Mat4 trs(Vec3 translation, Quat rotation, Vec3 scale);
    static Mat4 translate(Vec3 t) { return trs(t, Quat::identity(), Vec3::one()); }

    // Perspective projection for the +Z-forward view space (see the top of this file). fovYDegrees is the
    // full vertical field of view; requires 0 < fovYDegrees < 180, aspect (width / height) > 0 and
    // 0 < nearPlane < farPlane.
    static Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);

    // World to view for a camera at position with the given rotation (its +Z is the viewing direction):
    // the inverse of trs(position, rotation, one).
    static Mat4 view(Vec3 position, Quat rotation);
    // View for a camera at eye looking at target, its up as close to up as possible.
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up = Vec3::up());

    constexpr float& at(int row, int col) { return m[col * 4 + row]; }
    constexpr float at(int row, int col) const { return m[col * 4 + row]; }

    // Full 4x4 transform of the point (x, y, z, 1), divided by the resulting w when that is not 0 or 1
    // (so it also projects through perspective()).
    Vec3 transformPoint(Vec3 p) const;
    // The upper 3x3 part (rotation and scale, no translation) applied to v.
    Vec3 transformVector(Vec3 v) const;

    Vec3 translation() const { return {m[12], m[13], m[14]}; }

    Mat4 transpose() const;
    // General inverse; the zero matrix when this one is singular.
    Mat4 inverse() const;
    // Same, reporting whether the matrix could be inverted (out is untouched when it could not).
    bool tryInverse(Mat4& out) const;
    // Inverse of a matrix whose bottom row is (0, 0, 0, 1), e.g. any trs(); cheaper and more exact than
    // inverse(). The zero matrix when the 3x3 part is singular.
    Mat4 inverseAffine() const;

    friend constexpr bool operator==(const Mat4&, const Mat4&) = default;
};

Mat4 operator*(const Mat4& a, const Mat4& b);

// True when every element differs by at most eps.
bool approxEqual(const Mat4& a, const Mat4& b, float eps = 1e-5f);

} // namespace Brackenfold::Engine
