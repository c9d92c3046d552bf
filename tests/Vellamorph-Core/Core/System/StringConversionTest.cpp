#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <gtest/gtest.h>

#include <random>

using namespace Vellamorph;

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string wide;
};

class Utf8Decode : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Decode, GivesUnits)
{
    EXPECT_EQ(Core::Utf8ToWide(GetParam().utf8), GetParam().wide);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, Utf8Decode,
    testing::Values(
        Utf8Case{"Ascii", "abc", u"abc"},
        Utf8Case{"TwoByte", "caf\xC3\xA9", u"caf\u00E9"},
        Utf8Case{"ThreeByte", "\xE2\x82\xAC", u"\u20AC"},
        Utf8Case{"FourBytePair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        Utf8Case{"StopsAtNul", std::string("ab\0cd", 5), u"ab"},
        Utf8Case{"LoneContinuation", "a\x80z", u"a\uFFFDz"},
        Utf8Case{"Overlong", "\xC0\xAF", u"\uFFFD\uFFFD"},
        Utf8Case{"OverlongThree", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"AboveMax", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        Utf8Case{"TruncatedAtEnd", "a\xE2\x82", u"a\uFFFD"},
        Utf8Case{"TruncatedBeforeAscii", "\xE2\x82z", u"\uFFFDz"},
        Utf8Case{"InvalidLead", "\xFF\xFE", u"\uFFFD\uFFFD"}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return info.param.name; });

TEST(StringConversion, WideToUtf8EncodesPairsAndReplacesLoneSurrogates)
{
    EXPECT_EQ(Core::WideToUtf8(u"caf\u00E9 \u20AC \U0001F600"), "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00, 0};
    EXPECT_EQ(Core::WideToUtf8(lone), "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
    EXPECT_EQ(Core::WideToUtf8(std::u16string(u"x\0y", 3)), "x");
}

TEST(StringConversion, Utf8RoundTripsEveryValidText)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<uint32_t> cp(1, 0x10FFFF);
    for (int round = 0; round < 200; ++round) {
        std::u16string text;
        for (int i = 0; i < 40; ++i) {
            uint32_t c = cp(rng);
            if (c >= 0xD800 && c <= 0xDFFF)
                c = 0x41;
            if (c < 0x10000) {
                text += char16_t(c);
            } else {
                c -= 0x10000;
                text += char16_t(0xD800 | (c >> 10));
                text += char16_t(0xDC00 | (c & 0x3FF));
            }
        }
        ASSERT_EQ(Core::Utf8ToWide(Core::WideToUtf8(text)), text);
    }
}

TEST(StringConversion, LongUtf8IsNotCut)
{
    const std::u16string text(10000, u'\u00E9');
    const std::string utf8 = Core::WideToUtf8(text);
    EXPECT_EQ(utf8.size(), 20000u);
    EXPECT_EQ(Core::Utf8ToWide(utf8), text);
}

TEST(StringConversion, NarrowKeepsLowByteAndWideningSignExtends)
{
    EXPECT_EQ(Core::WideToNarrow(u"\u0141b"), "Ab");
    EXPECT_EQ(Core::NarrowToWide("\xE9"), std::u16string(1, char16_t(0xFFE9)));
    EXPECT_EQ(Core::NarrowToWide("a\x7F\x80"), (std::u16string{u'a', 0x7F, 0xFF80}));
    EXPECT_EQ(Core::NarrowToWide(std::string("a\0b", 3)), std::u16string(u"a\0b", 3));
}

TEST(StringConversion, EscapedPlainWhenAllAscii)
{
    EXPECT_EQ(Core::WideToEscapedString(u"abc"), "abc");
    EXPECT_EQ(Core::WideToEscapedString(u""), "");
    EXPECT_EQ(Core::EscapedStringToWide("abc"), u"abc");
    EXPECT_EQ(Core::EscapedStringToWide(""), u"");
}

TEST(StringConversion, EscapedHexForEveryUnitOnceOneIsWide)
{
    const std::string escaped = Core::WideToEscapedString(u"A\u00E9");
    EXPECT_EQ(escaped, "\xFE" "004100e9");
    EXPECT_EQ(Core::EscapedStringToWide(escaped), u"A\u00E9");
    const std::u16string mixed = u"Sz\u00F6veg \u20AC \U0001F600 \uFFFF";
    EXPECT_EQ(Core::EscapedStringToWide(Core::WideToEscapedString(mixed)), mixed);
}

TEST(StringConversion, EscapedReadingIsLenient)
{
    EXPECT_EQ(Core::EscapedStringToWide("\xFE" "00e"), u"");
    EXPECT_EQ(Core::EscapedStringToWide("\xFE" "00E9004"), u"\u00E9");
    EXPECT_EQ(Core::EscapedStringToWide("\xFE" "zz41"), u"A");  // non-digits count as 0
    EXPECT_EQ(Core::EscapedStringToWide("\xFE"), u"");
}

TEST(StringConversion, PlainEscapedTextIsWindows1252)
{
    EXPECT_EQ(Core::EscapedStringToWide("caf\xE9"), u"caf\u00E9");
    EXPECT_EQ(Core::EscapedStringToWide("\x80\x9F\x81\xA0\xFF"), u"\u20AC\u0178\u0081\u00A0\u00FF");
    EXPECT_EQ(Core::EscapedStringToWide(std::string("ab\0c", 4)), u"ab");
}

TEST(StringConversion, StripHighBits)
{
    EXPECT_EQ(Core::StripHighBits("a\xE9\x80\xFF"), "ai\x7F\x7F");
}

} // namespace
