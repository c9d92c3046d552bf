#include "Vellamorph-Core/Core/System/StringSplitting.h"

#include <gtest/gtest.h>

using namespace Vellamorph;

namespace {

TEST(StringSplitting, SplitStringSkipsEmptyPieces)
{
    EXPECT_EQ(Core::SplitString("a, b,,c ", ", "), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(Core::SplitString("1,2,3", ","), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(Core::SplitString("", ",").empty());
    EXPECT_EQ(Core::SplitString("abc", ""), std::vector<std::string>{"abc"});
}

struct MatchCase {
    const char* name;
    const char* query;
    const char* text;
    bool match;
};

class MatchWordsTable : public testing::TestWithParam<MatchCase> {};

TEST_P(MatchWordsTable, MatchesAndScores)
{
    const MatchCase& c = GetParam();
    int score = -1;
    EXPECT_EQ(Core::MatchWords(c.query, c.text, score), c.match);
    EXPECT_EQ(score, c.match ? 1000 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Words, MatchWordsTable,
    testing::Values(MatchCase{"WordsInOrder", "york ci", "New york city", true},
                    MatchCase{"WordsOutOfOrder", "ci york", "New york city", false},
                    MatchCase{"OneWordPerTextWord", "ci ci", "city", false},
                    MatchCase{"Initials", "NYC", "New York City", true},
                    MatchCase{"InitialsWithSpaces", "N C", "New York City", true},
                    MatchCase{"InitialsAreCaseSensitive", "nyc", "New York City", false},
                    MatchCase{"WordsAreCaseSensitive", "york", "New York", false},
                    MatchCase{"SingleCharacterStartsText", "N", "Nothing", true},
                    MatchCase{"SingleCharacterElsewhere", "o", "Nothing", false},
                    MatchCase{"SingleSpaceAgainstSpace", " ", " x", true},
                    MatchCase{"EmptyText", "ab", "", false},
                    MatchCase{"SpacesOnlyText", "ab", "   ", false},
                    MatchCase{"QueryWithoutWords", "  ", "anything", true},
                    MatchCase{"EmptyQuery", "", "anything", true},
                    MatchCase{"SingleCharacterEmptyText", "N", "", false}),
    [](const testing::TestParamInfo<MatchCase>& info) { return info.param.name; });

} // namespace
