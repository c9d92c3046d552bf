#include "Vellamorph-Core/Core/System/WStringTokenizer.h"

#include <gtest/gtest.h>

using namespace Vellamorph;
using Core::WStringTokenizer;

namespace {

TEST(WStringTokenizer, DelimitersMatchOnTheLowByte)
{
    WStringTokenizer t(u"a\u0120b\u2020c d", u" ");
    std::vector<std::u16string> list;
    t.AllTokens(list);
    EXPECT_EQ(list, (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
}

TEST(WStringTokenizer, WideDelimiterAddsItsLowByte)
{
    // U+0125 puts 0x25 ('%') into the set.
    WStringTokenizer t(u"%%date%%name%", u"\u0125");
    std::u16string token;
    ASSERT_TRUE(t.NextToken(token));
    EXPECT_EQ(token, u"date");
    EXPECT_EQ(t.GetRemainder(), u"name%");
    ASSERT_TRUE(t.NextToken(token));
    EXPECT_EQ(token, u"name");
    EXPECT_FALSE(t.NextToken(token));
}

TEST(WStringTokenizer, TokensWithTheirDelimiters)
{
    WStringTokenizer t(u"x\u00E9 ,y", u" ,");
    std::u16string token, delimiters;
    ASSERT_TRUE(t.NextTokenAndDelimiters(token, delimiters));
    EXPECT_EQ(token, u"x\u00E9");
    EXPECT_EQ(delimiters, u" ");
    ASSERT_TRUE(t.NextTokenAndDelimiters(token, delimiters));
    EXPECT_EQ(token, u"");
    EXPECT_EQ(delimiters, u",");
    EXPECT_EQ(t.FirstToken(), u"x\u00E9");
}

} // namespace
