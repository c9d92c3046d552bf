#include "Vellamorph-Core/Core/Math/Matrix44.h"

#include <gtest/gtest.h>

#include <cmath>

using Vellamorph::Core::Matrix44;
using Vellamorph::Core::Vector3;

namespace {

Matrix44 Translation(float x, float y, float z)
{
    Matrix44 m;
    m[3][0] = x;
    m[3][1] = y;
    m[3][2] = z;
    return m;
}

Matrix44 RotationZ(float angle)
{
    const float c = std::cos(angle), s = std::sin(angle);
    return Matrix44(c, s, 0, 0, -s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
}

void ExpectNear(const Matrix44& a, const Matrix44& b, float tolerance = 1e-5f)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(a[r][c], b[r][c], tolerance) << "row " << r << " column " << c;
}

} // namespace

TEST(Matrix44Test, DefaultIsIdentity)
{
    EXPECT_EQ(Matrix44(), Matrix44(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
}

TEST(Matrix44Test, MultiplyIsRowTimesColumn)
{
    const Matrix44 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const Matrix44 b(17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32);
    Matrix44 out;
    EXPECT_EQ(&a.Multiply(out, b), &out);
    EXPECT_EQ(out, Matrix44(250, 260, 270, 280, 618, 644, 670, 696, 986, 1028, 1070, 1112, 1354, 1412,
                            1470, 1528));
}

TEST(Matrix44Test, ProductAppliesLeftFirst)
{
    // Rotate a quarter turn about Z, then translate: (1, 0, 0) -> (0, 1, 0) -> (10, 1, 0).
    Matrix44 both;
    RotationZ(1.5707963f).Multiply(both, Translation(10, 0, 0));
    Vector3 p{1, 0, 0};
    Matrix44::TransformPoint(p, p, both);
    EXPECT_NEAR(p.x, 10.0f, 1e-6f);
    EXPECT_NEAR(p.y, 1.0f, 1e-6f);
    EXPECT_NEAR(p.z, 0.0f, 1e-6f);
}

TEST(Matrix44Test, MultiplyInPlaceMatchesMultiplyAndAllowsSelf)
{
    const Matrix44 a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
    const Matrix44 b(2, 0, 1, 0, 0, 3, 0, 1, 1, 0, 4, 0, 0, 1, 0, 5);
    Matrix44 expected;
    a.Multiply(expected, b);
    Matrix44 m = a;
    EXPECT_EQ(&m.MultiplyInPlace(b), &m);
    EXPECT_EQ(m, expected);

    Matrix44 square;
    a.Multiply(square, a);
    m = a;
    m.MultiplyInPlace(m);
    EXPECT_EQ(m, square);
}

TEST(Matrix44Test, TransformPointIgnoresW)
{
    const Matrix44 m(1, 0, 0, 7, 0, 2, 0, 7, 0, 0, 3, 7, 4, 5, 6, 7);
    Vector3 out;
    Matrix44::TransformPoint(out, Vector3{1, 1, 1}, m);
    EXPECT_FLOAT_EQ(out.x, 5);
    EXPECT_FLOAT_EQ(out.y, 7);
    EXPECT_FLOAT_EQ(out.z, 9);
}

TEST(Matrix44Test, TransformVectorUsesUpper3x3Only)
{
    const Matrix44 m(1, 2, 0, 7, 0, 2, 0, 7, 3, 0, 3, 7, 40, 50, 60, 7);
    Vector3 v{1, 1, 1};
    EXPECT_EQ(&Matrix44::TransformVector(v, v, m), &v);
    EXPECT_FLOAT_EQ(v.x, 4);
    EXPECT_FLOAT_EQ(v.y, 4);
    EXPECT_FLOAT_EQ(v.z, 3);
}

TEST(Matrix44Test, InvertGeneralGivesIdentityProduct)
{
    const Matrix44 m(2, 1, 0, 0.5f, 0, 3, 1, 0, 1, 0, 4, 0.25f, 5, -2, 1, 1);
    Matrix44 inv, product;
    EXPECT_EQ(&Matrix44::Invert(inv, m), &inv);
    m.Multiply(product, inv);
    ExpectNear(product, Matrix44());
    inv.Multiply(product, m);
    ExpectNear(product, Matrix44());
}

TEST(Matrix44Test, InvertInPlace)
{
    Matrix44 m = RotationZ(0.3f);
    m.MultiplyInPlace(Translation(1, 2, 3));
    const Matrix44 original = m;
    Matrix44::Invert(m, m);
    Matrix44 product;
    original.Multiply(product, m);
    ExpectNear(product, Matrix44());
}

TEST(Matrix44Test, InvertAffineUndoesRotationAndTranslation)
{
    Matrix44 m;
    RotationZ(0.7f).Multiply(m, Translation(4, -2, 9));
    m[0][0] *= 2.0f;  // some scale too
    Matrix44 inv;
    Matrix44::Invert(inv, m, true);
    Matrix44 product;
    m.Multiply(product, inv);
    ExpectNear(product, Matrix44());
    Matrix44 full;
    Matrix44::Invert(full, m);
    ExpectNear(inv, full);
}

TEST(Matrix44Test, InvertAffineCopiesLastColumn)
{
    const Matrix44 m(1, 0, 0, 0.1f, 0, 1, 0, 0.2f, 0, 0, 1, 0.3f, 0, 0, 0, 0.4f);
    Matrix44 inv;
    Matrix44::Invert(inv, m, true);
    EXPECT_FLOAT_EQ(inv[0][3], 0.1f);
    EXPECT_FLOAT_EQ(inv[1][3], 0.2f);
    EXPECT_FLOAT_EQ(inv[2][3], 0.3f);
    EXPECT_FLOAT_EQ(inv[3][3], 0.4f);
}

TEST(Matrix44Test, InvertUsesGivenDeterminant)
{
    const Matrix44 m(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2);  // determinant 16
    Matrix44 inv;
    const float doubled = 32.0f;
    Matrix44::Invert(inv, m, false, &doubled);
    EXPECT_FLOAT_EQ(inv[0][0], 0.25f);  // half of the true 0.5
    EXPECT_FLOAT_EQ(inv[3][3], 0.25f);
}

TEST(Matrix44Test, SingularMatrixGivesNonFiniteValues)
{
    const Matrix44 zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    Matrix44 inv;
    Matrix44::Invert(inv, zero);
    EXPECT_FALSE(std::isfinite(inv[0][0]));
}
