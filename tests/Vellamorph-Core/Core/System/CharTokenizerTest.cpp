#include "Vellamorph-Core/Core/System/CharTokenizer.h"

#include <gtest/gtest.h>

using namespace Vellamorph;
using Core::CharTokenizer;

namespace {

TEST(CharTokenizer, SkipsRunsAndKeepsDelimiterInRemainder)
{
    CharTokenizer t("x,,y", ",;");  // only the first byte counts
    std::string token;
    ASSERT_TRUE(t.NextToken(token));
    EXPECT_EQ(token, "x");
    EXPECT_EQ(t.GetRemainder(), ",,y");
    ASSERT_TRUE(t.NextToken(token));
    EXPECT_EQ(token, "y");
    EXPECT_EQ(t.GetRemainder(), "");
    EXPECT_FALSE(t.NextToken(token));
    EXPECT_EQ(token, "");
}

TEST(CharTokenizer, RemainderIsEmptyWithoutAFollowingDelimiter)
{
    CharTokenizer t("a;b", ";");
    EXPECT_EQ(t.GetRemainder(), ";b");  // from position 0, the first delimiter
    CharTokenizer none("ab", ";");
    EXPECT_EQ(none.GetRemainder(), "");
}

TEST(CharTokenizer, ResetFirstAndAll)
{
    CharTokenizer t;
    std::string token;
    EXPECT_FALSE(t.NextToken(token));
    t.Reset("a b  c", " ");
    std::vector<std::string> list;
    t.AllTokens(list);
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b", "c"}));
    t.Reset("0123456;89", ";");  // keeps position 6
    ASSERT_TRUE(t.NextToken(token));
    EXPECT_EQ(token, "6");
    EXPECT_EQ(t.FirstToken(), "0123456");
    CharTokenizer semicolons(";;;", ";");
    EXPECT_EQ(semicolons.FirstToken(), "");
}

} // namespace
