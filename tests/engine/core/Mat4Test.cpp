// 4x4 matrices: layout, transforms, inverses, and the camera matrices.

#include "engine/core/Mat4.h"

#include "engine/core/Quat.h"
#include "engine/core/Vec.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sstream>

namespace Brackenfold::Engine {
namespace {

::testing::AssertionResult vecNear(Vec3 actual, Vec3 expected, float eps = 1e-4f) {
    // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both vectors on a
    // mismatch. The text is built only on the failing path.
    if (approxEqual(actual, expected, eps)) return ::testing::AssertionSuccess();
    std::ostringstream s;
    s << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected (" << expected.x << ", "
      << expected.y << ", " << expected.z << ")";
    return ::testing::AssertionFailure() << s.str();
}

::testing::AssertionResult matNear(const Mat4& actual, const Mat4& expected, float eps = 1e-5f) {
    if (approxEqual(actual, expected, eps)) return ::testing::AssertionSuccess();
    std::ostringstream s;
    // Prints by row and column through at(), so the output reads like a written matrix although
    // the storage is column-major.
    for (int r = 0; r < 4; ++r) {
        s << "\n  ";
        for (int c = 0; c < 4; ++c)
            s << actual.at(r, c) << " vs " << expected.at(r, c) << "   ";
    }
    return ::testing::AssertionFailure() << s.str();
}

// GoogleTest builds a fresh fixture for each test. The members initialise in declaration order, so
// m must stay below the t, r and s it is built from. The scale differs per axis, so mixing up
// scale and rotation changes the result.
class TransformMatrices : public ::testing::Test {
protected:
    const Vec3 t{3, -2, 7};
    const Quat r = Quat::fromEuler(30, 120, -15);
    const Vec3 s{2, 0.5f, 3};
    const Mat4 m = Mat4::trs(t, r, s);
};

TEST_F(TransformMatrices, ColumnMajorLayoutWithTranslationInTheLastColumn) {
    // Element (row, col) sits at m[col * 4 + row], so indices 12 to 14 are rows 0 to 2 of the last
    // column.
    EXPECT_EQ(m.m[12], t.x);
    EXPECT_EQ(m.m[13], t.y);
    EXPECT_EQ(m.m[14], t.z);
    EXPECT_EQ(m.m[15], 1.0f);
    EXPECT_EQ(m.translation(), t);
    EXPECT_EQ(m.at(0, 3), t.x);
    // With swapped indices, at(3, 0) would read m[12] and return 3 instead of 0.
    EXPECT_EQ(m.at(3, 0), 0.0f);
    EXPECT_EQ(Mat4::identity().transformPoint(t), t);
}

TEST_F(TransformMatrices, TrsScalesThenRotatesThenTranslates) {
    const Vec3 p{1, -4, 0.5f};
    // Here scale(s, p) is (2, -2, 1.5). It is rotated next, and t is added last.
    EXPECT_TRUE(vecNear(m.transformPoint(p), t + r * scale(s, p)));
    // A vector is a direction, so the translation must not reach it.
    EXPECT_TRUE(vecNear(m.transformVector(p), r * scale(s, p)));
    const Mat4 composed =
        Mat4::translate(t) * Mat4::trs({}, r, Vec3::one()) * Mat4::trs({}, Quat::identity(), s);
    // The rightmost factor of the product acts first, which gives the same scale, rotate,
    // translate order as trs.
    EXPECT_TRUE(matNear(composed, m));
}

TEST_F(TransformMatrices, ProductAppliesTheRightMatrixFirst) {
    const Mat4 other = Mat4::trs({-1, 0, 4}, Quat::angleAxis(70, Vec3{1, 1, 0}), {1, 2, 1});
    const Vec3 p{0.5f, 2, -3};
    EXPECT_TRUE(vecNear((m * other).transformPoint(p), m.transformPoint(other.transformPoint(p))));
    // Guards the check above: if these two matrices commuted, it would pass with the operands in
    // either order.
    EXPECT_FALSE(approxEqual((other * m).transformPoint(p), (m * other).transformPoint(p), 1e-2f));
}

TEST_F(TransformMatrices, InversesRoundTrip) {
    EXPECT_TRUE(matNear(m * m.inverse(), Mat4::identity()));
    EXPECT_TRUE(matNear(m.inverse() * m, Mat4::identity()));
    // The affine shortcut has to agree with the general inverse for a matrix whose bottom row is
    // 0, 0, 0, 1.
    EXPECT_TRUE(matNear(m.inverseAffine(), m.inverse()));
    const Vec3 p{4, 5, -6};
    EXPECT_TRUE(vecNear(m.inverseAffine().transformPoint(m.transformPoint(p)), p));

    // A general matrix with a projective bottom row.
    const Mat4 general = Mat4::perspective(70, 1.5f, 0.3f, 500) * Mat4::view({1, 2, 3}, r) * m;
    // The tolerances grow here because the projection mixes large and small elements, and
    // inverting twice adds up the rounding.
    EXPECT_TRUE(matNear(general * general.inverse(), Mat4::identity(), 1e-4f));
    EXPECT_TRUE(matNear(general.inverse().inverse(), general, 1e-3f));
}

TEST_F(TransformMatrices, SingularMatricesReportFailure) {
    // A zero y scale flattens space onto a plane, so the determinant is 0 and no inverse exists.
    const Mat4 flat = Mat4::trs(t, r, {1, 0, 1});
    Mat4 out = Mat4::identity();
    EXPECT_FALSE(flat.tryInverse(out));
    // Starting from identity makes a stray write visible: a failed tryInverse must leave its
    // output as it was.
    EXPECT_EQ(out, Mat4::identity());
    EXPECT_EQ(flat.inverse(), Mat4{});
    EXPECT_EQ(flat.inverseAffine(), Mat4{});
    EXPECT_TRUE(m.tryInverse(out));
}

TEST_F(TransformMatrices, TransposeSwapsRowsAndColumns) {
    const Mat4 tr = m.transpose();
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(tr.at(row, col), m.at(col, row));
    // Exact comparison works because transposing only moves floats and does no arithmetic.
    EXPECT_EQ(tr.transpose(), m);
}

TEST(CameraMatrices, ViewSpaceIsTheCameraFrameLookingDownPlusZ) {
    // A camera yawed to look along +X: its right is world -Z.
    const Vec3 eye{10, 2, 0};
    const Quat rot = Quat::fromEuler(0, 90, 0);
    const Mat4 view = Mat4::view(eye, rot);
    // A point 5 units ahead of the camera in world +X ends up at depth 5 on the view's z axis.
    EXPECT_TRUE(vecNear(view.transformPoint(eye + Vec3{5, 0, 0}), {0, 0, 5}));
    EXPECT_TRUE(vecNear(view.transformPoint(eye + Vec3{0, 0, -3}), {3, 0, 0}));
    EXPECT_TRUE(vecNear(view.transformPoint(eye + Vec3{0, 1, 0}), {0, 1, 0}));
    // The view matrix is the inverse of the camera's own unscaled placement matrix.
    EXPECT_TRUE(matNear(view * Mat4::trs(eye, rot, Vec3::one()), Mat4::identity()));

    const Mat4 look = Mat4::lookAt({0, 5, -10}, {0, 0, 0});
    // The target lies on the view axis at its distance from the eye: sqrt(5² + 10²), about 11.18.
    EXPECT_TRUE(vecNear(look.transformPoint({0, 0, 0}), {0, 0, std::sqrt(125.0f)}));
}

TEST(CameraMatrices, PerspectiveMapsTheFrustumToOpenGlClipSpace) {
    const float fov = 60, aspect = 16.0f / 9, zNear = 0.5f, zFar = 200;
    const Mat4 p = Mat4::perspective(fov, aspect, zNear, zFar);
    // Depth after the divide by w is ((far + near) - 2 * far * near / z) / (far - near). At z = 10
    // that is (200.5 - 20) / 199.5 = 0.9047619.
    EXPECT_NEAR(p.transformPoint({0, 0, zNear}).z, -1.0f, 1e-5f);
    EXPECT_NEAR(p.transformPoint({0, 0, zFar}).z, 1.0f, 1e-4f);
    EXPECT_NEAR(p.transformPoint({0, 0, 10}).z, 0.9047619f, 1e-5f); // depth is not linear
    // The edges of the field of view land on the edges of the screen.
    const float halfHeight = 10 * std::tan(fov * 0.5f * kDeg2Rad);
    // The field of view is vertical: at depth 10 the half height is 10 * tan(30°), about 5.77, and
    // the aspect widens it to about 10.26.
    EXPECT_TRUE(vecNear(p.transformPoint({halfHeight * aspect, halfHeight, 10}), {1, 1, 0.9047619f}, 1e-5f));
    EXPECT_TRUE(
        vecNear(p.transformPoint({-halfHeight * aspect, -halfHeight, 10}), {-1, -1, 0.9047619f}, 1e-5f));
    // w is +z: a point behind the camera has negative w.
    EXPECT_EQ(p.at(3, 2), 1.0f);
    EXPECT_EQ(p.at(3, 3), 0.0f);
}

} // namespace
} // namespace Brackenfold::Engine
