#include "Vellamorph-Core/Core/System/StringUtils.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Vellamorph;

namespace {

TEST(StringUtils, Substrings)
{
    EXPECT_EQ(Core::SubString("abcdef", 2, 3), "cde");
    EXPECT_EQ(Core::SubString("abcdef", 4, 10), "ef");
    EXPECT_EQ(Core::SubString("abc", 3, 1), "");
    EXPECT_THROW(Core::SubString("abc", 4, 1), std::out_of_range);
    EXPECT_EQ(Core::SubStringW(u"abcdef", 1, 2), u"bc");
    EXPECT_THROW(Core::SubStringW(u"", 1, 1), std::out_of_range);
    EXPECT_EQ(Core::TruncateString("abc", 5), "abc");
    EXPECT_EQ(Core::TruncateString("abc", 2), "ab");
    EXPECT_EQ(Core::TruncateStringW(u"abc", 1), u"a");
    EXPECT_EQ(Core::TailString("abcdef", 2), "ef");
    EXPECT_EQ(Core::TailString("ab", 5), "ab");
    EXPECT_EQ(Core::TailStringW(u"abcdef", 3), u"def");
}

struct CompareCase {
    const char* name;
    const char* a;
    const char* b;
    size_t n;
    int expected;  // the sign for the whole-string forms, the value for the N forms
};

class CompareNoCaseNTable : public testing::TestWithParam<CompareCase> {};

TEST_P(CompareNoCaseNTable, NarrowWideAndRawAgree)
{
    const CompareCase& c = GetParam();
    auto widen = [](const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); };
    EXPECT_EQ(Core::CompareNoCaseN(c.a, c.b, c.n), c.expected);
    EXPECT_EQ(Core::CompareNoCaseNRaw(c.a, c.b, c.n), c.expected);
    EXPECT_EQ(Core::CompareNoCaseNW(widen(c.a), widen(c.b), c.n), c.expected);
    EXPECT_EQ(Core::CompareNoCaseNRawW(widen(c.a).c_str(), widen(c.b).c_str(), c.n), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Strings, CompareNoCaseNTable,
                         testing::Values(CompareCase{"PrefixEqual", "ABCx", "abcy", 3, 0},
                                         CompareCase{"Difference", "ABCx", "abcy", 4, 'x' - 'y'},
                                         CompareCase{"ZeroCount", "a", "b", 0, 0},
                                         CompareCase{"StopsAtNulInA", "ab", "ab", 10, 0},
                                         CompareCase{"ShorterA", "ab", "abc", 10, -'c'},
                                         CompareCase{"ShorterB", "abc", "AB", 10, 'c'},
                                         CompareCase{"FoldsBeforeSubtracting", "_", "A", 1, '_' - 'a'}),
                         [](const testing::TestParamInfo<CompareCase>& info) { return info.param.name; });

TEST(StringUtils, Comparisons)
{
    EXPECT_EQ(Core::Compare("a", "b"), -1);
    EXPECT_EQ(Core::Compare("b", "a"), 1);
    EXPECT_EQ(Core::Compare("same", "same"), 0);
    EXPECT_EQ(Core::Compare("\xE9", "a"), 1);  // unsigned bytes
    EXPECT_EQ(Core::Compare("ab", "abc"), -1);
    EXPECT_EQ(Core::CompareNoCase("Hello", "hELLO"), 0);
    EXPECT_LT(Core::CompareNoCase("apple", "Banana"), 0);
    EXPECT_GT(Core::CompareNoCase("\xE9", "z"), 0);
    EXPECT_EQ(Core::CompareNoCaseW(u"Scene.XML", u"scene.xml"), 0);
    EXPECT_EQ(Core::CompareNoCaseW(u"\u00C9", u"\u00E9"), 0xC9 - 0xE9);  // ASCII only
    EXPECT_EQ(Core::CompareN("abcX", "abcY", 3), 0);
    EXPECT_LT(Core::CompareN("abcX", "abcY", 4), 0);
    EXPECT_NE(Core::CompareN("abc", "ABC", 3), 0);
    EXPECT_GT(Core::CompareNW(u"\uFFFF", u"a", 1), 0);
    EXPECT_EQ(Core::CompareNoCaseNRaw(nullptr, "", 4), 0);
}

TEST(StringUtils, CaseChangesAsciiOnly)
{
    EXPECT_EQ(Core::ToUpper("abc-\xE9z"), "ABC-\xE9Z");
    EXPECT_EQ(Core::ToLower("MiXeD \xC9"), "mixed \xC9");
    EXPECT_EQ(Core::ToLower(std::string("AB\0CD", 5)), "ab");
    EXPECT_EQ(Core::ToUpper(std::string("a\0b", 3)), std::string("A\0B", 3));
    EXPECT_EQ(Core::ToLowerW(u"\u00C9COLE"), u"\u00C9cole");
    EXPECT_EQ(Core::ToLowerW(std::u16string(u"X\0Y", 3)), u"x");
}

TEST(StringUtils, XmlEscapeAndUnescape)
{
    EXPECT_EQ(Core::XmlEscape("a<b & \"c\""), "a&lt;b &amp; &quot;c&quot;");
    EXPECT_EQ(Core::XmlEscape("it's >"), "it&apos;s &gt;");
    EXPECT_EQ(Core::XmlUnescape("&amp;lt;"), "<");
    EXPECT_EQ(Core::XmlUnescape("&lt;a b=&quot;1&quot;/&gt; &apos;"), "<a b=\"1\"/> '");
    EXPECT_EQ(Core::XmlUnescape("&#233;&amp"), "&#233;&amp");
    const std::string text = "x<y> & 'z' \"w\" \xE9";
    EXPECT_EQ(Core::XmlUnescape(Core::XmlEscape(text)), text);
}

TEST(StringUtils, ReplaceAll)
{
    std::string s = "aaa";
    Core::ReplaceAll(s, "a", "aa");  // the replacement is not searched again
    EXPECT_EQ(s, "aaaaaa");
    s = "abcabc";
    Core::ReplaceAll(s, "", "x");
    EXPECT_EQ(s, "abcabc");
    Core::ReplaceAll(s, "bc", "");
    EXPECT_EQ(s, "aa");
    s = "aaaa";
    Core::ReplaceAll(s, "aa", "b");
    EXPECT_EQ(s, "bb");
    s = "none";
    Core::ReplaceAll(s, "x", "y");
    EXPECT_EQ(s, "none");
}

} // namespace
