#include "Vellamorph-Core/Core/System/DecimalParsing.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

using namespace Vellamorph::Core;

namespace {

struct DecimalCase {
    const char* label;
    const char* text;
    bool fast;        // the fast reader takes it
    size_t consumed;  // bytes read when it does
};

class PlainDecimalTable : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(PlainDecimalTable, MatchesTheGeneralReaders)
{
    const DecimalCase& c = GetParam();
    double d = 0.0;
    const char* stop = nullptr;
    ASSERT_EQ(TryParsePlainDecimal(c.text, true, d, stop), c.fast);
    float f = 0.0f;
    const char* stopF = nullptr;
    const bool fastF = TryParsePlainDecimalFloat(c.text, f, stopF);
    if (!c.fast) {
        EXPECT_FALSE(fastF);
        return;
    }
    EXPECT_EQ(static_cast<size_t>(stop - c.text), c.consumed);
    EXPECT_EQ(d, std::strtod(c.text, nullptr));
    EXPECT_EQ(std::signbit(d), std::signbit(std::strtod(c.text, nullptr)));
    ASSERT_TRUE(fastF);
    EXPECT_EQ(f, std::strtof(c.text, nullptr));
    EXPECT_EQ(stopF, stop);
}

INSTANTIATE_TEST_SUITE_P(
    DecimalParsing, PlainDecimalTable,
    ::testing::Values(DecimalCase{"Fixed", "0.500000", true, 8}, DecimalCase{"Negative", "-100.000000,0", true, 11},
                      DecimalCase{"NegativeZero", "-0.000000", true, 9}, DecimalCase{"Integer", "6000\"", true, 4},
                      DecimalCase{"PlusSign", "+2.5", true, 4}, DecimalCase{"LeadingPoint", ".25", true, 3},
                      DecimalCase{"TrailingPoint", "7.", true, 2}, DecimalCase{"StopsAtSecondPoint", "1.5.3", true, 3},
                      DecimalCase{"Exponent", "1.5e3", false, 0}, DecimalCase{"Hex", "0x1p3", false, 0},
                      DecimalCase{"Infinity", "inf", false, 0}, DecimalCase{"LeadingBlank", " 1.0", false, 0},
                      DecimalCase{"OnlyPoint", ".", false, 0}, DecimalCase{"OnlySign", "-", false, 0},
                      DecimalCase{"Empty", "", false, 0}, DecimalCase{"OddDigitRuns", "123.45678,", true, 9},
                      DecimalCase{"EvenDigitRuns", "12.3456\"", true, 7},
                      DecimalCase{"OddRunBeforeExponent", "123e2", false, 0},
                      DecimalCase{"TooManyDigits", "12345678901234567890.5", false, 0},
                      DecimalCase{"BeyondExactMantissa", "9007199254740993", false, 0}),
    [](const ::testing::TestParamInfo<DecimalCase>& info) { return std::string(info.param.label); });

TEST(DecimalParsing, FloatMidpointIsHandedBack)
{
    // 2^24 + 1 lies exactly half-way between two floats: double-then-float could round it
    // differently from strtof, so the float reader leaves it to strtof.
    float f = 0.0f;
    const char* stop = nullptr;
    EXPECT_FALSE(TryParsePlainDecimalFloat("16777217", f, stop));
}

TEST(DecimalParsing, RandomFixedTextsAgreeBitForBit)
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> wide(-1e7, 1e7);
    char text[64];
    for (int i = 0; i < 200000; ++i) {
        const double x = wide(random) / static_cast<double>(1 << (i % 20));
        std::snprintf(text, sizeof text, (i & 1) ? "%f" : "%.9f", x);
        double d = 0.0;
        const char* stop = nullptr;
        if (TryParsePlainDecimal(text, false, d, stop)) {
            double expected = 0.0;
            std::from_chars(text, text + std::strlen(text), expected);
            ASSERT_EQ(d, expected) << text;
        }
        float f = 0.0f;
        if (TryParsePlainDecimalFloat(text, f, stop)) {
            ASSERT_EQ(f, std::strtof(text, nullptr)) << text;
        }
    }
}

} // namespace
