#include "Platform/System/LargeBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>

namespace Vellamorph::Platform {
namespace {

constexpr size_t kHuge = LargeBuffer::kHugePageBytes;

class LargeBufferTest : public ::testing::Test {
protected:
    void SetUp() override { LargeBuffer::ReleaseSpare(); }
    void TearDown() override { LargeBuffer::ReleaseSpare(); }
};

struct SizeCase {
    const char* name;
    size_t bytes;
    bool mapped;
};

class LargeBufferSizes : public LargeBufferTest, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(LargeBufferSizes, WholeBlockIsWritableAndPlacedByItsSize)
{
    const SizeCase& c = GetParam();
    LargeBuffer buffer(c.bytes);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer.size(), c.bytes);
    EXPECT_EQ(buffer.IsMapped(), c.mapped);
    if (c.mapped) {
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.get()) % kHuge, 0u);
    }
    if (c.bytes == 0)
        return;  // a valid, empty block
    std::memset(buffer.get(), 0x5A, c.bytes);
    buffer.get()[c.bytes - 1] = 1;
    EXPECT_EQ(buffer.get()[0], 0x5A);
    EXPECT_EQ(buffer.get()[c.bytes - 1], 1);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeBufferSizes,
                         ::testing::Values(SizeCase{"Empty", 0, false}, SizeCase{"Small", 100, false},
                                           SizeCase{"JustBelowAHugePage", kHuge - 1, false},
                                           SizeCase{"OneHugePage", kHuge, true},
                                           SizeCase{"SeveralHugePagesAndABit", 3 * kHuge + 17, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LargeBufferTest, ReleasedMappingServesTheNextTextOfItsSizeOrLess)
{
    char* first = nullptr;
    {
        LargeBuffer buffer(4 * kHuge);
        first = buffer.get();
    }
    LargeBuffer smaller(3 * kHuge);
    EXPECT_EQ(smaller.get(), first);
    EXPECT_EQ(smaller.size(), 3 * kHuge);
    // The spare is in use, so a second text gets a mapping of its own.
    LargeBuffer other(3 * kHuge);
    EXPECT_NE(other.get(), first);
    EXPECT_TRUE(other.IsMapped());
}

TEST_F(LargeBufferTest, LargerTextGetsANewMappingAndTheLargerOneIsKept)
{
    char* small = nullptr;
    {
        LargeBuffer buffer(2 * kHuge);
        small = buffer.get();
    }
    char* large = nullptr;
    {
        LargeBuffer buffer(5 * kHuge);
        large = buffer.get();
        std::memset(buffer.get(), 1, buffer.size());
    }
    EXPECT_NE(large, small);
    LargeBuffer again(2 * kHuge);
    EXPECT_EQ(again.get(), large);
}

TEST_F(LargeBufferTest, MovesHandOverTheBlockOnce)
{
    LargeBuffer a(kHuge);
    char* block = a.get();
    LargeBuffer b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(b.get(), block);
    LargeBuffer c(16);
    c = std::move(b);
    EXPECT_EQ(c.get(), block);
    EXPECT_EQ(c.size(), kHuge);
    EXPECT_TRUE(c.IsMapped());
    EXPECT_FALSE(b);
}

} // namespace
} // namespace Vellamorph::Platform
