#include "Vellamorph-Core/Core/System/SmallStringArray.h"

#include <gtest/gtest.h>

using namespace Vellamorph;

namespace {

TEST(SmallStringArray, GrowsPastTheInlineEntries)
{
    Core::SmallStringArray a;
    for (int i = 0; i < 40; ++i)
        a.PushBack("channel" + std::to_string(i));
    ASSERT_EQ(a.Count(), 40u);
    for (uint32_t i = 0; i < 40; ++i)
        EXPECT_EQ(a[i], "channel" + std::to_string(i));
}

TEST(SmallStringArray, PushBackOfAnOwnEntryAcrossAGrowth)
{
    Core::SmallStringArray a;
    for (int i = 0; i < 16; ++i)
        a.PushBack(std::string(40, char('a' + i)));  // heap block of 8 is full now
    a.PushBack(a[8]);                                // growth copies the block first
    a.PushBack(a[2]);
    ASSERT_EQ(a.Count(), 18u);
    EXPECT_EQ(a[16], std::string(40, 'i'));
    EXPECT_EQ(a[17], std::string(40, 'c'));
}

TEST(SmallStringArray, ClearEmptiesForReuse)
{
    Core::SmallStringArray a;
    for (int i = 0; i < 12; ++i)
        a.PushBack("x");
    a.Clear();
    EXPECT_EQ(a.Count(), 0u);
    a.PushBack("R");
    a.PushBack("G");
    ASSERT_EQ(a.Count(), 2u);
    EXPECT_EQ(a[0], "R");
    EXPECT_EQ(a[1], "G");
}

} // namespace
