#include "Vellamorph-Core/Core/Math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

using Vellamorph::Core::Quaternion;

namespace {

Quaternion AboutZ(float angle)
{
    return Quaternion(0, 0, std::sin(angle / 2), std::cos(angle / 2));
}

void ExpectNear(const Quaternion& a, const Quaternion& b, float tolerance = 1e-6f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
    EXPECT_NEAR(a.w, b.w, tolerance);
}

} // namespace

TEST(QuaternionTest, DefaultIsIdentity)
{
    EXPECT_EQ(Quaternion(), Quaternion(0, 0, 0, 1));
}

TEST(QuaternionTest, MultiplyIsHamiltonProduct)
{
    const Quaternion a(1, 2, 3, 4), b(5, 6, 7, 8);
    Quaternion out;
    EXPECT_EQ(&a.Multiply(out, b), &out);
    // w = 32 - 5 - 12 - 21; x = 4*5 + 1*8 + 2*7 - 3*6; y = 4*6 - 1*7 + 2*8 + 3*5; z = 4*7 + 1*6 - 2*5 + 3*8
    EXPECT_EQ(out, Quaternion(24, 48, 48, -6));
    // i x j = k
    Quaternion(1, 0, 0, 0).Multiply(out, Quaternion(0, 1, 0, 0));
    EXPECT_EQ(out, Quaternion(0, 0, 1, 0));
}

TEST(QuaternionTest, MultiplyIntoOperand)
{
    Quaternion a = AboutZ(0.25f);
    a.Multiply(a, AboutZ(0.5f));
    ExpectNear(a, AboutZ(0.75f));
}

TEST(QuaternionTest, SlerpEndsAndMiddle)
{
    const Quaternion a = AboutZ(0.0f), b = AboutZ(1.0f);
    Quaternion out;
    ExpectNear(Quaternion::Slerp(out, a, b, 0.0f), a);
    ExpectNear(Quaternion::Slerp(out, a, b, 1.0f), b);
    ExpectNear(Quaternion::Slerp(out, a, b, 0.5f), AboutZ(0.5f));
}

TEST(QuaternionTest, SlerpKeepsLongPath)
{
    // b on the far hemisphere is not negated: halfway lies along the long arc.
    const Quaternion a(0, 0, 0, 1), b(0, 0, std::sin(1.5f), std::cos(1.5f));  // 3 rad about Z
    Quaternion out;
    Quaternion::Slerp(out, a, b, 0.5f);
    ExpectNear(out, AboutZ(1.5f), 1e-5f);
}

TEST(QuaternionTest, SlerpNearlyEqualIsLinear)
{
    const Quaternion a(0, 0, 0, 1);
    Quaternion out;
    Quaternion::Slerp(out, a, a, 0.3f);
    ExpectNear(out, a);
}

TEST(QuaternionTest, SlerpOppositeGoesThroughPerpendicular)
{
    const Quaternion a(0, 0, 0, 1), b(0, 0, 0, -1);
    Quaternion out;
    Quaternion::Slerp(out, a, b, 0.5f);
    // Perpendicular to (0, 0, 0, 1) is (0, 0, -1, 0); halfway weights are both sin(pi/4).
    ExpectNear(out, Quaternion(0, 0, -0.70710677f, 0.70710677f));
    Quaternion::Slerp(out, a, b, 1.0f);
    ExpectNear(out, Quaternion(0, 0, -1, 0));
}
