#include "Vellamorph-Core/Core/System/TokenReader.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Vellamorph;

namespace {

std::vector<std::string> ReadAll(Core::TokenReader& reader)
{
    std::vector<std::string> out;
    const char* token = "stale";
    while (reader.NextToken(token))
        out.push_back(token);
    EXPECT_EQ(token, nullptr);
    return out;
}

TEST(TokenReader, KeyLine)
{
    Core::TokenReader reader("Key 1.5 0.25 3", " ");
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{"Key", "1.5", "0.25", "3"}));
}

TEST(TokenReader, NoEmptyTokens)
{
    Core::TokenReader reader("   value    time  ", " \t");
    EXPECT_EQ(ReadAll(reader), (std::vector<std::string>{"value", "time"}));
}

TEST(TokenReader, NothingToRead)
{
    for (const char* line : {"", "    "}) {
        Core::TokenReader reader(line, " ");
        const char* token = "stale";
        EXPECT_FALSE(reader.NextToken(token));
        EXPECT_EQ(token, nullptr);
    }
}

TEST(TokenReader, TokensStayValidTogether)
{
    Core::TokenReader reader("a\tbb\tccc", "\t");
    const char* first = nullptr;
    const char* second = nullptr;
    const char* third = nullptr;
    ASSERT_TRUE(reader.NextToken(first));
    ASSERT_TRUE(reader.NextToken(second));
    ASSERT_TRUE(reader.NextToken(third));
    EXPECT_STREQ(first, "a");
    EXPECT_STREQ(second, "bb");
    EXPECT_STREQ(third, "ccc");
}

} // namespace
