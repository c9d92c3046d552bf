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

// The text copied into a buffer of exactly its length, NUL and 16 more bytes, as the project
// loader gives its texts: the padded reader may read into those 16 and no further.
class PaddedText {
public:
    explicit PaddedText(const char* text) : m_size(std::strlen(text) + 1 + 16), m_bytes(new char[m_size])
    {
        std::memset(m_bytes.get(), 0x7F, m_size);
        std::memcpy(m_bytes.get(), text, std::strlen(text) + 1);
    }
    const char* c_str() const { return m_bytes.get(); }

private:
    size_t m_size;
    std::unique_ptr<char[]> m_bytes;
};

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

TEST_P(PlainDecimalTable, PaddedReaderGivesTheSameAnswers)
{
    const DecimalCase& c = GetParam();
    const PaddedText padded(c.text);
    double d = 0.0;
    const char* stop = nullptr;
    ASSERT_EQ(TryParsePlainDecimalPadded(padded.c_str(), true, d, stop), c.fast);
    if (!c.fast)
        return;
    EXPECT_EQ(static_cast<size_t>(stop - padded.c_str()), c.consumed);
    EXPECT_EQ(d, std::strtod(c.text, nullptr));
    EXPECT_EQ(std::signbit(d), std::signbit(std::strtod(c.text, nullptr)));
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

// Digit runs of every length up to 22 with the point anywhere, signs and a few terminators:
// the padded reader answers exactly as the byte-wise one, value, sign and stop alike.
TEST(DecimalParsing, PaddedReaderAgreesWithTheByteWiseReader)
{
    std::mt19937_64 random(3);
    const char terminators[] = {'\0', ',', '"', ' ', 'e', 'E', 'x', 'p', '.', '-', '5'};
    char text[40];
    int accepted = 0;
    for (int i = 0; i < 200000; ++i) {
        size_t n = 0;
        const int sign = static_cast<int>(random() % 4);
        if (sign == 1)
            text[n++] = '-';
        else if (sign == 2)
            text[n++] = '+';
        const int digits = static_cast<int>(random() % 23);
        const int point = static_cast<int>(random() % (digits + 2)) - 1;  // -1: no point
        const bool zeros = random() % 3 == 0;
        for (int k = 0; k < digits; ++k) {
            if (k == point)
                text[n++] = '.';
            text[n++] = static_cast<char>('0' + (zeros && k < digits / 2 ? 0 : random() % 10));
        }
        if (point == digits)
            text[n++] = '.';
        text[n++] = terminators[random() % sizeof terminators];
        text[n] = 0;
        const PaddedText padded(text);
        const bool allowPlus = random() & 1;
        double expected = 0.0, d = 0.0;
        const char* expectedStop = nullptr;
        const char* stop = nullptr;
        const bool fast = TryParsePlainDecimal(text, allowPlus, expected, expectedStop);
        ASSERT_EQ(TryParsePlainDecimalPadded(padded.c_str(), allowPlus, d, stop), fast) << text;
        if (!fast)
            continue;
        ++accepted;
        ASSERT_EQ(d, expected) << text;
        ASSERT_EQ(std::signbit(d), std::signbit(expected)) << text;
        ASSERT_EQ(stop - padded.c_str(), expectedStop - text) << text;
        ASSERT_EQ(d, std::strtod(text, nullptr)) << text;
    }
    EXPECT_GT(accepted, 50000);
}

// Comma lists as the loader walks them, each value read in place with its own NUL after the
// last: the final value ends exactly 16 bytes before the end of the buffer.
TEST(DecimalParsing, PaddedReaderReadsListsUpToTheBufferEnd)
{
    const char* const lists[] = {"0.000000,0.000000,0.000000", "-100.000000,0.000000,100.000000,0.000000",
                                 "1500", "3.250000", "12345678.87654321,7"};
    for (const char* list : lists) {
        const PaddedText padded(list);
        const char* p = padded.c_str();
        while (*p) {
            double d = 0.0, expected = 0.0;
            const char* stop = nullptr;
            const char* expectedStop = nullptr;
            ASSERT_TRUE(TryParsePlainDecimal(p, false, expected, expectedStop)) << p;
            ASSERT_TRUE(TryParsePlainDecimalPadded(p, false, d, stop)) << p;
            EXPECT_EQ(d, expected) << p;
            EXPECT_EQ(stop, expectedStop) << p;
            p = *stop == ',' ? stop + 1 : stop;
        }
    }
}

} // namespace
