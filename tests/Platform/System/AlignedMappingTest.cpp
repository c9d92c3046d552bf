#include "Platform/System/AlignedMapping.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace Vellamorph::Platform {
namespace {

constexpr size_t kUnit = AlignedMapping::kUnitBytes;
using Pages = AlignedMapping::Pages;

size_t PageBytes()
{
    return static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// True while [p, p + bytes) is mapped: mincore fails with ENOMEM on an unmapped range.
bool IsMapped(const char* p, size_t bytes)
{
    std::vector<unsigned char> residency(bytes / PageBytes() + 1);
    errno = 0;
    const int r = mincore(const_cast<char*>(p), bytes, residency.data());
    return r == 0 || errno != ENOMEM;
}

// Pages of [p, p + bytes) present in memory.
size_t ResidentPages(const char* p, size_t bytes)
{
    std::vector<unsigned char> residency(bytes / PageBytes() + 1);
    if (mincore(const_cast<char*>(p), bytes, residency.data()) != 0)
        return 0;
    size_t resident = 0;
    for (size_t i = 0; i < bytes / PageBytes(); ++i)
        resident += residency[i] & 1;
    return resident;
}

struct SizeCase {
    const char* name;
    size_t bytes;
    Pages pages;
    size_t mapped;  // 0: empty
};

class AlignedMappingSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(AlignedMappingSizes, MapsWholeAlignedUnits)
{
    const SizeCase& c = GetParam();
    AlignedMapping mapping(c.bytes, c.pages);
    EXPECT_EQ(mapping.size(), c.mapped);
    EXPECT_EQ(static_cast<bool>(mapping), c.mapped != 0);
    if (!mapping) {
        EXPECT_EQ(mapping.get(), nullptr);
        return;
    }
    EXPECT_EQ(reinterpret_cast<uintptr_t>(mapping.get()) % kUnit, 0u);
    // Fresh pages read as zeros and the whole range is writable.
    EXPECT_EQ(mapping.get()[0], 0);
    EXPECT_EQ(mapping.get()[mapping.size() - 1], 0);
    std::memset(mapping.get(), 0x5A, mapping.size());
    EXPECT_EQ(mapping.get()[mapping.size() - 1], 0x5A);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AlignedMappingSizes,
    ::testing::Values(SizeCase{"Nothing", 0, Pages::kHugeWhereAllowed, 0},
                      SizeCase{"OneByte", 1, Pages::kSystemDefault, kUnit},
                      SizeCase{"OneUnit", kUnit, Pages::kHugeWhereAllowed, kUnit},
                      SizeCase{"JustPastOne", kUnit + 1, Pages::kSystemDefault, 2 * kUnit},
                      SizeCase{"SeveralAndABit", 3 * kUnit + 17, Pages::kHugeWhereAllowed, 4 * kUnit},
                      SizeCase{"MoreThanAddressable", SIZE_MAX - 5, Pages::kSystemDefault, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AlignedMapping, DroppingItUnmapsIt)
{
    AlignedMapping mapping(kUnit, Pages::kSystemDefault);
    ASSERT_TRUE(mapping);
    EXPECT_TRUE(IsMapped(mapping.get(), kUnit));
    char* data = mapping.get();
    mapping = AlignedMapping();
    EXPECT_FALSE(mapping);
    EXPECT_FALSE(IsMapped(data, kUnit));
}

TEST(AlignedMapping, MovesHandOverTheMappingAndUnmapTheOldOne)
{
    AlignedMapping a(kUnit, Pages::kSystemDefault);
    char* first = a.get();
    ASSERT_NE(first, nullptr);
    first[0] = 7;
    AlignedMapping b(std::move(a));
    EXPECT_FALSE(a);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(b.get(), first);
    EXPECT_EQ(b.get()[0], 7);

    AlignedMapping c(2 * kUnit, Pages::kSystemDefault);
    char* second = c.get();
    c = std::move(b);  // c's own mapping goes
    EXPECT_EQ(c.get(), first);
    EXPECT_EQ(c.size(), kUnit);
    EXPECT_FALSE(b);
    EXPECT_FALSE(IsMapped(second, 2 * kUnit));
    EXPECT_TRUE(IsMapped(first, kUnit));
}

// Untouched small pages take no memory; FaultIn makes them all present, reading as zeros.
TEST(AlignedMapping, FaultInMakesEveryPagePresent)
{
    AlignedMapping mapping(2 * kUnit, Pages::kSystemDefault);
    ASSERT_TRUE(mapping);
    const size_t pages = mapping.size() / PageBytes();
    EXPECT_EQ(ResidentPages(mapping.get(), mapping.size()), 0u);
    mapping.FaultIn();
    EXPECT_EQ(ResidentPages(mapping.get(), mapping.size()), pages);
    EXPECT_EQ(mapping.get()[0], 0);
    EXPECT_EQ(mapping.get()[mapping.size() - 1], 0);
    AlignedMapping().FaultIn();  // nothing to do for an empty one
}

// Pages the system may take back stay mapped and usable; a page written again keeps its value.
TEST(AlignedMapping, ReclaimablePagesStayUsable)
{
    AlignedMapping mapping(kUnit, Pages::kHugeWhereAllowed);
    ASSERT_TRUE(mapping);
    std::memset(mapping.get(), 1, mapping.size());
    mapping.AllowReclaim();
    EXPECT_TRUE(IsMapped(mapping.get(), kUnit));
    mapping.get()[100] = 9;
    EXPECT_EQ(mapping.get()[100], 9);
    AlignedMapping().AllowReclaim();  // nothing to do for an empty one
}

} // namespace
} // namespace Vellamorph::Platform
