#include "Vellamorph-Core/Core/Math/Colour.h"

#include <gtest/gtest.h>

#include <limits>

using Vellamorph::Core::Colour;

TEST(ColourTest, FromPackedSplitsAARRGGBB)
{
    const Colour c(0x80FF3300u);
    EXPECT_FLOAT_EQ(c.r, 1.0f);
    EXPECT_FLOAT_EQ(c.g, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f);
    EXPECT_FLOAT_EQ(c.a, 0x80 / 255.0f);
}

TEST(ColourTest, PackedRoundTrip)
{
    for (uint32_t v : {0u, 0xFFFFFFFFu, 0x80FF3300u, 0x01020304u})
        EXPECT_EQ(Colour(v).GetPacked(), v);
}

TEST(ColourTest, PackingClampsOutOfRange)
{
    EXPECT_EQ(Colour(2.0f, -1.0f, 0.5f, 1.0f).GetPacked(), 0xFFFF0080u);
    EXPECT_EQ(Colour(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0).GetPacked(), 0u);
}
