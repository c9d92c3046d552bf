#include "Vellamorph-FX/FXBase/Application/ProjectText.h"

#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <strings.h>

namespace Vellamorph::FXBase {
namespace {

// The general reader's rule for doubles: blanks, an optional '+', then from_chars (0 when
// it reads nothing).
double ReferenceDouble(const char* text)
{
    while (*text == ' ' || *text == '\t' || *text == '\r' || *text == '\n')
        ++text;
    if (*text == '+')
        ++text;
    double value = 0.0;
    std::from_chars(text, text + std::strlen(text), value);
    return value;
}

struct IntCase {
    const char* label;
    const char* text;
    int32_t expected;
};

class ReadIntTable : public ::testing::TestWithParam<IntCase> {};

TEST_P(ReadIntTable, ReadsTheLeadingInteger)
{
    const IntCase& c = GetParam();
    EXPECT_EQ(ReadInt(c.text), c.expected);
    EXPECT_EQ(ReadIntSlow(c.text), c.expected);
    EXPECT_EQ(ReadFlag(c.text), c.expected != 0);
}

INSTANTIATE_TEST_SUITE_P(
    ProjectText, ReadIntTable,
    ::testing::Values(IntCase{"Null", nullptr, 0}, IntCase{"Empty", "", 0}, IntCase{"Zero", "0", 0},
                      IntCase{"One", "1", 1}, IntCase{"Ten", "10", 10}, IntCase{"Time", "1500", 1500},
                      IntCase{"Negative", "-42", -42}, IntCase{"NegativeZero", "-0", 0},
                      IntCase{"LeadingZeros", "007", 7}, IntCase{"NineDigits", "123456789", 123456789},
                      IntCase{"NineDigitsNegative", "-999999999", -999999999},
                      IntCase{"TenDigits", "1234567890", 1234567890}, IntCase{"Max", "2147483647", INT32_MAX},
                      IntCase{"JustOverMax", "2147483648", INT32_MAX}, IntCase{"Min", "-2147483648", INT32_MIN},
                      IntCase{"JustUnderMin", "-2147483649", INT32_MIN},
                      IntCase{"Huge", "99999999999999999999999", INT32_MAX},
                      IntCase{"HugeNegative", "-99999999999999999999999", INT32_MIN},
                      IntCase{"NineDigitsThenJunk", "123456789x", 123456789},
                      IntCase{"NineDigitsThenPoint", "123456789.5", 123456789},
                      IntCase{"Blank", " 12", 12}, IntCase{"Tab", "\t-3", -3}, IntCase{"Plus", "+7", 7},
                      IntCase{"Decimal", "3.75", 3}, IntCase{"TrailingJunk", "12px", 12},
                      IntCase{"Letters", "abc", 0}, IntCase{"OnlyMinus", "-", 0}, IntCase{"DoubleMinus", "--1", 0},
                      IntCase{"MinusBlank", "- 1", 0}, IntCase{"True", "true", 0}, IntCase{"HighByte", "\xC3" "1", 0}),
    [](const ::testing::TestParamInfo<IntCase>& info) { return std::string(info.param.label); });

TEST(ProjectText, ReadIntAgreesWithTheGeneralReaderOnRandomTexts)
{
    std::mt19937 random(7);
    const char alphabet[] = "0123456789-+ .x";
    char text[16];
    for (int i = 0; i < 100000; ++i) {
        const int length = static_cast<int>(random() % 14);
        for (int j = 0; j < length; ++j)
            text[j] = alphabet[random() % (sizeof alphabet - 1)];
        text[length] = 0;
        ASSERT_EQ(ReadInt(text), ReadIntSlow(text)) << '"' << text << '"';
    }
}

struct DoubleCase {
    const char* label;
    const char* text;
    double expected;
};

class ReadDoubleTable : public ::testing::TestWithParam<DoubleCase> {};

TEST_P(ReadDoubleTable, ReadsTheLeadingNumber)
{
    const DoubleCase& c = GetParam();
    const double d = ReadDouble(c.text);
    EXPECT_EQ(d, c.expected);
    EXPECT_EQ(std::signbit(d), std::signbit(c.expected));
    EXPECT_EQ(ReadFloat(c.text), static_cast<float>(c.expected));
    if (c.text) {
        EXPECT_EQ(d, ReferenceDouble(c.text));
        EXPECT_EQ(std::signbit(d), std::signbit(ReferenceDouble(c.text)));
    }
}

INSTANTIATE_TEST_SUITE_P(
    ProjectText, ReadDoubleTable,
    ::testing::Values(DoubleCase{"Null", nullptr, 0.0}, DoubleCase{"Empty", "", 0.0},
                      DoubleCase{"Fixed", "0.500000", 0.5}, DoubleCase{"Negative", "-100.000000", -100.0},
                      DoubleCase{"NegativeZero", "-0.000000", -0.0}, DoubleCase{"Integer", "1500", 1500.0},
                      DoubleCase{"Tenth", "0.1", 0.1}, DoubleCase{"Blank", "  2.5", 2.5},
                      DoubleCase{"Plus", "+2.5", 2.5}, DoubleCase{"BlankPlus", " +0.25", 0.25},
                      DoubleCase{"Exponent", "1.5e3", 1500.0}, DoubleCase{"UpperExponent", "2E-2", 0.02},
                      DoubleCase{"LeadingPoint", ".75", 0.75}, DoubleCase{"TrailingJunk", "3.25px", 3.25},
                      DoubleCase{"List", "1.000000,2.000000", 1.0}, DoubleCase{"Infinity", "inf", HUGE_VAL},
                      DoubleCase{"Letters", "abc", 0.0}, DoubleCase{"PlusMinus", "+-1", -1.0},
                      DoubleCase{"Hex", "0x10", 0.0}, DoubleCase{"LongRun", "12345678901234567890.5",
                                                                  12345678901234567890.5}),
    [](const ::testing::TestParamInfo<DoubleCase>& info) { return std::string(info.param.label); });

TEST(ProjectText, ReadDoubleAgreesWithTheGeneralReaderOnRandomTexts)
{
    std::mt19937 random(5);
    const char alphabet[] = "0123456789-+ .eE,x";
    char text[32];
    for (int i = 0; i < 100000; ++i) {
        const int length = static_cast<int>(random() % 30);
        for (int j = 0; j < length; ++j)
            text[j] = alphabet[random() % (sizeof alphabet - 1)];
        text[length] = 0;
        const double expected = ReferenceDouble(text);
        const double d = ReadDouble(text);
        ASSERT_TRUE(d == expected || (std::isnan(d) && std::isnan(expected))) << '"' << text << '"';
        ASSERT_EQ(std::signbit(d), std::signbit(expected)) << '"' << text << '"';
        ASSERT_EQ(ReadFloat(text), static_cast<float>(expected)) << '"' << text << '"';
    }
}

struct NameCase {
    const char* label;
    const char* name;
    bool expected;  // against "groupVisible"
};

class NameIsLiteralTable : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameIsLiteralTable, FoldsLettersOnly)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(NameIsLiteral(c.name, "groupVisible"), c.expected);
    EXPECT_EQ(NameIs(c.name, "groupVisible"), c.expected);
    if (c.name) {
        EXPECT_EQ(strcasecmp(c.name, "groupVisible") == 0, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ProjectText, NameIsLiteralTable,
    ::testing::Values(NameCase{"Same", "groupVisible", true}, NameCase{"Lower", "groupvisible", true},
                      NameCase{"Upper", "GROUPVISIBLE", true}, NameCase{"Null", nullptr, false},
                      NameCase{"Empty", "", false}, NameCase{"Prefix", "groupVisibl", false},
                      NameCase{"Longer", "groupVisibles", false}, NameCase{"OtherFirst", "xroupVisible", false},
                      NameCase{"OtherLast", "groupVisiblf", false}, NameCase{"Blank", "group Visible", false},
                      NameCase{"HighByte", "groupVisibl\xC5", false}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

TEST(ProjectText, NameIsLiteralComparesNonLettersExactly)
{
    // Folding sets bit 5: only letters may differ in it ('@' and '`', '[' and '{', '0' and
    // the byte 0x10 must not match).
    EXPECT_TRUE(NameIsLiteral("a@b", "A@B"));
    EXPECT_FALSE(NameIsLiteral("a`b", "a@b"));
    EXPECT_FALSE(NameIsLiteral("a@b", "a`b"));
    EXPECT_FALSE(NameIsLiteral("x{", "x["));
    EXPECT_FALSE(NameIsLiteral("\x10", "0"));
    EXPECT_FALSE(NameIsLiteral("_", "\x7F"));
    EXPECT_TRUE(NameIsLiteral("tcb", "TCB"));
    EXPECT_TRUE(NameIsLiteral("bez2d", "BEZ2D"));
    EXPECT_FALSE(NameIsLiteral("bez\x12" "d", "bez2d"));
    EXPECT_TRUE(NameIsLiteral("", ""));
    EXPECT_FALSE(NameIsLiteral("a", ""));
}

TEST(ProjectText, NameIsLiteralAgreesWithStrcasecmpOnEveryBytePair)
{
    const char literal[] = "aZ_9@";
    char name[sizeof literal];
    for (size_t at = 0; at + 1 < sizeof literal; ++at) {
        for (int byte = 1; byte < 256; ++byte) {
            std::memcpy(name, literal, sizeof literal);
            name[at] = static_cast<char>(byte);
            ASSERT_EQ(NameIsLiteral(name, "aZ_9@"), strcasecmp(name, literal) == 0) << at << ' ' << byte;
        }
    }
}

struct TimeCase {
    const char* label;
    int32_t t, documentBase, fileBase, expected;
};

class ConvertTimeTable : public ::testing::TestWithParam<TimeCase> {};

TEST_P(ConvertTimeTable, ScalesBetweenTimeBases)
{
    const TimeCase& c = GetParam();
    EXPECT_EQ(ConvertTime(c.t, c.documentBase, c.fileBase), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    ProjectText, ConvertTimeTable,
    ::testing::Values(TimeCase{"SameBase", 1500, 6000, 6000, 1500}, TimeCase{"Down", 1500, 100, 6000, 25},
                      TimeCase{"Up", 25, 6000, 100, 1500}, TimeCase{"TruncatesTowardZero", -150, 100, 6000, -2},
                      TimeCase{"FileBaseZero", 77, 100, 0, 77}, TimeCase{"DocumentBaseNegative", 77, -1, 100, 77},
                      TimeCase{"ClampHigh", INT32_MAX, 6000, 100, INT32_MAX},
                      TimeCase{"ClampLow", INT32_MIN, 6000, 100, INT32_MIN}),
    [](const ::testing::TestParamInfo<TimeCase>& info) { return std::string(info.param.label); });

} // namespace
} // namespace Vellamorph::FXBase
