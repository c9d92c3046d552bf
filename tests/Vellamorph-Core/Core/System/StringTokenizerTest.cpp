#include "Vellamorph-Core/Core/System/StringTokenizer.h"

#include <gtest/gtest.h>

using namespace Vellamorph;
using Core::StringTokenizer;

namespace {

std::vector<std::string> Tokens(StringTokenizer& t)
{
    std::vector<std::string> out;
    std::string token;
    while (t.NextToken(token))
        out.push_back(token);
    EXPECT_EQ(token, "");
    return out;
}

TEST(StringTokenizer, CommaSpaceDelimiters)
{
    StringTokenizer t("a, b,,c ", ", ");
    std::string token;
    ASSERT_TRUE(t.NextToken(token));
    EXPECT_EQ(token, "a");
    EXPECT_EQ(t.GetRemainder(), "b,,c ");
    EXPECT_EQ(Tokens(t), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(t.GetRemainder(), "");
}

TEST(StringTokenizer, NothingToTake)
{
    for (const char* text : {"", ",, ,"}) {
        StringTokenizer t(text, ", ");
        std::string token = "stale";
        EXPECT_FALSE(t.NextToken(token));
        EXPECT_EQ(token, "");
        std::vector<std::string> list{"kept"};
        t.AllTokens(list);
        EXPECT_EQ(list, std::vector<std::string>{"kept"});
        EXPECT_EQ(t.FirstToken(), "");
    }
    StringTokenizer empty;
    std::string token;
    EXPECT_FALSE(empty.NextToken(token));
}

TEST(StringTokenizer, HighBytesAndNulAreDelimiters)
{
    StringTokenizer t(std::string("x\xFFy\0z", 5), std::string("\xFF\0", 2));
    std::vector<std::string> list;
    t.AllTokens(list);
    EXPECT_EQ(list, (std::vector<std::string>{"x", "y", "z"}));
}

TEST(StringTokenizer, ResetKeepsPositionAndAddsDelimiters)
{
    StringTokenizer t("ab;cd", ";");
    std::vector<std::string> list;
    t.AllTokens(list);  // position now 5
    t.Reset("0123456789", "5");
    std::string token;
    ASSERT_TRUE(t.NextToken(token));
    EXPECT_EQ(token, "6789");  // from index 5, which is a delimiter now
    t.Reset("x;y5z", "");
    EXPECT_EQ(t.FirstToken(), "x");  // ';' is still a delimiter
    list.clear();
    t.AllTokens(list);
    EXPECT_EQ(list, (std::vector<std::string>{"x", "y", "z"}));
    t.Reset("ab", ",");  // position beyond the new text
    EXPECT_FALSE(t.NextToken(token));
    EXPECT_EQ(t.GetRemainder(), "");
}

TEST(StringTokenizer, FirstTokenRestarts)
{
    StringTokenizer t(" one two", " ");
    std::string token;
    t.NextToken(token);
    t.NextToken(token);
    EXPECT_EQ(t.FirstToken(), "one");
    ASSERT_TRUE(t.NextToken(token));
    EXPECT_EQ(token, "two");
}

struct Step {
    bool result;
    std::string token;
    std::string delimiters;
};

struct DelimiterCase {
    const char* name;
    const char* text;
    const char* delimiters;
    std::vector<Step> steps;
};

class NextTokenAndDelimitersTable : public testing::TestWithParam<DelimiterCase> {};

TEST_P(NextTokenAndDelimitersTable, Steps)
{
    const DelimiterCase& c = GetParam();
    StringTokenizer t(c.text, c.delimiters);
    for (size_t i = 0; i < c.steps.size(); ++i) {
        std::string token = "stale", delimiters = "stale";
        EXPECT_EQ(t.NextTokenAndDelimiters(token, delimiters), c.steps[i].result) << "step " << i;
        EXPECT_EQ(token, c.steps[i].token) << "step " << i;
        EXPECT_EQ(delimiters, c.steps[i].delimiters) << "step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tokens, NextTokenAndDelimitersTable,
    testing::Values(
        DelimiterCase{"DoubleSpace", "a  b", " ",
                      {{true, "a", " "}, {true, "", " "}, {true, "b", ""}, {false, "", ""}}},
        DelimiterCase{"LongRunComesBackWhole", "a,;,b", ",;",
                      {{true, "a", ","}, {true, "", ";,"}, {true, "b", ""}, {false, "", ""}}},
        DelimiterCase{"LeadingSingleUnreported", ",a", ",", {{true, "a", ""}, {false, "", ""}}},
        DelimiterCase{"LeadingRun", ",,a", ",", {{true, "", ","}, {true, "a", ""}, {false, "", ""}}},
        DelimiterCase{"TrailingRun", "a,,", ",", {{true, "a", ","}, {true, "", ","}, {false, "", ""}}},
        DelimiterCase{"Empty", "", ",", {{false, "", ""}}}),
    [](const testing::TestParamInfo<DelimiterCase>& info) { return info.param.name; });

} // namespace
