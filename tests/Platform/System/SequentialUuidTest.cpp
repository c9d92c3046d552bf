#include "Platform/System/SequentialUuid.h"

#include "tests/Support/ManualClock.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace Vellamorph::Platform {
namespace {

uint64_t FixedRandom() { return 0x0123456789ABCDEFull; }
uint64_t EvenNodeRandom() { return 0x0000000000000000ull; }

class SequentialUuidTest : public ::testing::Test {
protected:
    void SetUp() override { m_previous = SetUuidRandomSource(&FixedRandom); }
    void TearDown() override { SetUuidRandomSource(m_previous); }

    TestSupport::ManualClock clock;
    UuidRandomSource m_previous = nullptr;
};

TEST_F(SequentialUuidTest, TextCarriesTimeVersionVariantAndRandomNode)
{
    EXPECT_EQ(NewSequentialUuidText(), "D9634000-EEBE-11EC-8123-456789ABCDEF");
}

TEST_F(SequentialUuidTest, SameTickCountsUpAndClockBackNeverRepeats)
{
    EXPECT_EQ(NewSequentialUuidText(), "D9634000-EEBE-11EC-8123-456789ABCDEF");
    EXPECT_EQ(NewSequentialUuidText(), "D9634001-EEBE-11EC-8123-456789ABCDEF");
    clock.systemTime -= 1000;
    EXPECT_EQ(NewSequentialUuidText(), "D9634002-EEBE-11EC-8123-456789ABCDEF");
    clock.systemTime += 1000 + 16;
    EXPECT_EQ(NewSequentialUuidText(), "D9634010-EEBE-11EC-8123-456789ABCDEF");
}

TEST_F(SequentialUuidTest, NodeFieldAlwaysHasTheMulticastBit)
{
    SetUuidRandomSource(&EvenNodeRandom);
    EXPECT_EQ(NewSequentialUuidText(), "D9634000-EEBE-11EC-8000-010000000000");
}

TEST(SequentialUuidSystemTest, SystemSourceGivesDistinctUpperCaseTexts)
{
    const std::regex form("[0-9A-F]{8}-[0-9A-F]{4}-1[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}");
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string text = NewSequentialUuidText();
        ASSERT_EQ(text.size(), 36u);
        ASSERT_TRUE(std::regex_match(text, form)) << text;
        ASSERT_TRUE(seen.insert(text).second) << text;
    }
}

} // namespace
} // namespace Vellamorph::Platform
