#include "Vellamorph-Core/Core/System/DecimalParsing.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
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
                      DecimalCase{"BeyondExactMantissa", "9007199254740993", false, 0},
                      DecimalCase{"ExactMantissaLimit", "9007199254740992", true, 16},
                      DecimalCase{"NegativeZeroShort", "-0.0", true, 4}, DecimalCase{"Zero", "0", true, 1},
                      DecimalCase{"LeadingZeros", "000012.50", true, 9},
                      DecimalCase{"ManyLeadingZeros", "0000000000000000001", true, 19},
                      DecimalCase{"SevenDigits", "1234567", true, 7}, DecimalCase{"EightDigits", "12345678", true, 8},
                      DecimalCase{"NineDigits", "123456789", true, 9},
                      DecimalCase{"EightWithPoint", "1234.5678", true, 9},
                      DecimalCase{"EightAfterPoint", "0.12345678", true, 10},
                      DecimalCase{"PointAfterEight", "12345678.9", true, 10},
                      DecimalCase{"SixteenDigits", "12345678.87654321", true, 17},
                      DecimalCase{"SixteenInteger", "1234567887654321", true, 16},
                      DecimalCase{"SeventeenDigits", "0.0000012345678901", true, 18},
                      DecimalCase{"SixteenAcrossPoint", "1234567.887654321", true, 17},
                      DecimalCase{"NineteenDigits", "0.000000000000000001", true, 20},
                      DecimalCase{"NineteenAfterPoint", ".0000000000000000123", true, 20},
                      DecimalCase{"TwentyDigits", "0.0000000000000000001", false, 0},
                      DecimalCase{"Fixed16", "-100.000000,0.000000", true, 11},
                      DecimalCase{"TrailingJunk", "3.250000mm", true, 8},
                      DecimalCase{"TrailingP", "3.250000px", false, 0}, DecimalCase{"TrailingQuote", "1500\"", true, 4},
                      DecimalCase{"TrailingBlank", "2.5 3", true, 3}, DecimalCase{"TrailingSign", "2.5-3", true, 3},
                      DecimalCase{"LowerExponentAfterPoint", "2.e1", false, 0},
                      DecimalCase{"UpperHexMark", "0X1", false, 0}, DecimalCase{"LowerP", "1p2", false, 0},
                      DecimalCase{"UpperP", "1.5P2", false, 0}, DecimalCase{"PointMinus", ".-1", false, 0},
                      DecimalCase{"MinusPoint", "-.5", true, 3}, DecimalCase{"DoubleSign", "--1", false, 0},
                      DecimalCase{"SignBlank", "- 1", false, 0}, DecimalCase{"HighByteAfter", "7\xC3", true, 1},
                      DecimalCase{"NaN", "nan", false, 0}),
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
