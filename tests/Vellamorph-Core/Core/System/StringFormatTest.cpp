#include "Vellamorph-Core/Core/System/StringFormat.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>

using namespace Vellamorph;

namespace {

TEST(StringFormat, NarrowLikePrintf)
{
    EXPECT_EQ(Core::FormatString("%d-%05.1f|%-4s|%x", -3, 2.25, "ab", 255u), "-3-002.2|ab  |ff");
    EXPECT_EQ(Core::FormatString("%c%%%3c%-3%", 'a', 'b'), "a%  b%");
    EXPECT_EQ(Core::FormatString("%.2s|%*d|%-*d|", "abc", 4, 7, 3, 8), "ab|   7|8  |");
    EXPECT_EQ(Core::FormatString("%hhd %hd %ld %lld %zu", 300, 70000, -5L, -6LL, size_t(9)), "44 4464 -5 -6 9");
    EXPECT_EQ(Core::FormatString("%s", static_cast<const char*>(nullptr)), "(null)");
}

TEST(StringFormat, WindowsSizePrefixes)
{
    EXPECT_EQ(Core::FormatString("%s_%I64x.scache", "fx", uint64_t(0x1234abcd5678ull)), "fx_1234abcd5678.scache");
    EXPECT_EQ(Core::FormatString("%I32d %Iu %I64d", -1, size_t(12), int64_t(-9000000000ll)), "-1 12 -9000000000");
}

TEST(StringFormat, WideTakesWideStrings)
{
    EXPECT_EQ(Core::FormatWString(u"%s_%I64x.scache", u"caf\u00E9", uint64_t(0xff)), u"caf\u00E9_ff.scache");
    EXPECT_EQ(Core::FormatWString(u"%04d|%S|%hs|%ls", 7, "\xC3\xA9", "x", u"w"), u"0007|\u00E9|x|w");
    EXPECT_EQ(Core::FormatWString(u" %d: ", 3), u" 3: ");
    EXPECT_EQ(Core::FormatWString(u"%c%C%-3.1s|", u'\u0141', 'z', u"uv"), u"\u0141zu  |");
    EXPECT_EQ(Core::FormatString("%S %lc", u"\u00E9", int(u'\u20AC')), "\xC3\xA9 \xE2\x82\xAC");
}

TEST(StringFormat, UnusableFormatsGiveEmptyStrings)
{
    int written = 0;
    EXPECT_EQ(Core::FormatString("ab%n", &written), "");
    EXPECT_EQ(written, 0);
    EXPECT_EQ(Core::FormatString("ab%"), "");
    EXPECT_EQ(Core::FormatString("%q", 1), "");
    EXPECT_EQ(Core::FormatString(nullptr), "");
    EXPECT_EQ(Core::FormatWString(u"%y", 1), u"");
}

TEST(StringFormat, FormatFloat)
{
    EXPECT_EQ(Core::FormatFloat(2.5, 3), "2.500");
    EXPECT_EQ(Core::FormatFloat(-0.125, 0), "-0");
    EXPECT_EQ(Core::FormatFloat(1.0 / 3.0, 5), "0.33333");
    EXPECT_EQ(Core::FormatFloat(1.5, -1), "");  // "%.-1f" is no format
}

TEST(StringFormat, NumbersIgnoreTheProcessLocale)
{
    const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    if (!german)
        german = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");
    if (!german)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    const std::string narrow = Core::FormatString("%.2f", 1.5);
    const std::u16string wide = Core::FormatWString(u"%.1f", 0.5);
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(narrow, "1.50");
    EXPECT_EQ(wide, u"0.5");
}

TEST(StringFormat, LongOutput)
{
    const std::string big(5000, 'x');
    EXPECT_EQ(Core::FormatString("[%s]", big.c_str()).size(), 5002u);
    EXPECT_EQ(Core::FormatString("%300d", 1).size(), 300u);
}

} // namespace
