#include "Vellamorph-FX/FXBase/Property/PropertyPool.h"

#include "Vellamorph-Core/Core/System/BlockPool.h"

#include "PropertyTestSupport.h"

#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Vellamorph::FXBase {
namespace {

class PoolSize : public testing::TestWithParam<size_t> {};

TEST_P(PoolSize, BlocksAreAlignedWritableAndDistinct)
{
    const size_t size = GetParam();
    std::vector<unsigned char*> blocks;
    for (int i = 0; i < 200; ++i) {
        auto* block = static_cast<unsigned char*>(PropertyPool::Allocate(size));
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % alignof(std::max_align_t), 0u);
        std::memset(block, i & 0xFF, size);
        blocks.push_back(block);
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        EXPECT_EQ(blocks[i][0], i & 0xFF) << i;
        EXPECT_EQ(blocks[i][size - 1], i & 0xFF) << i;
    }
    EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), blocks.size());
    for (unsigned char* block : blocks)
        PropertyPool::Free(block, size);
}

TEST_P(PoolSize, AFreedBlockIsHandedOutAgain)
{
    const size_t size = GetParam();
    void* first = PropertyPool::Allocate(size);
    PropertyPool::Free(first, size);
    void* second = PropertyPool::Allocate(size);
    // Address sanitizer builds hand every block to the heap instead.
    if (size <= PropertyPool::kLargestPooled && Core::kBlockPoolEnabled) {
        EXPECT_EQ(second, first);
    }
    PropertyPool::Free(second, size);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PoolSize,
                         testing::Values(size_t{1}, size_t{8}, PropertyPool::kGranule, PropertyPool::kGranule + 1,
                                         sizeof(PropertyNumber), sizeof(PropertyGroup),
                                         PropertyPool::kLargestPooled, PropertyPool::kLargestPooled + 1,
                                         size_t{4096}),
                         [](const testing::TestParamInfo<size_t>& info) { return "Bytes" + std::to_string(info.param); });

TEST(PropertyPool, FreeingNullDoesNothing)
{
    PropertyPool::Free(nullptr, 64);
    PropertyPool::Free(nullptr, 100000);
    void* block = PropertyPool::Allocate(64);
    PropertyPool::Free(block, 64);
    void* again = PropertyPool::Allocate(64);
    if (Core::kBlockPoolEnabled) {
        EXPECT_EQ(again, block);
    }
    PropertyPool::Free(again, 64);
}

// A property kind too large for the pool comes from the heap and goes back there.
class LargeProperty : public PropertyString {
public:
    char payload[2 * PropertyPool::kLargestPooled] = {};
};

TEST(PropertyPool, PropertiesAndGroupsOfEverySizeLiveAndDie)
{
    static_assert(sizeof(LargeProperty) > PropertyPool::kLargestPooled);
    auto* group = new PropertyGroup("Attributes");
    auto* large = new LargeProperty();
    large->Init("Large", "text", nullptr);
    large->payload[sizeof(large->payload) - 1] = 'x';
    group->AddProperty(large);
    PropertyNumber* number = group->AddFloatProperty("Amount", "0.5", nullptr);
    EXPECT_EQ(group->FindProperty("Large"), large);
    EXPECT_EQ(number->GetChannel(0), 0.5f);
    EXPECT_EQ(large->payload[sizeof(large->payload) - 1], 'x');
    EXPECT_EQ(group->Release(), 0);
}

// Threads that make and free properties at once each get blocks of their own.
TEST(PropertyPool, ThreadsShareThePool)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 2000;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            std::vector<PropertyNumber*> made;
            for (int i = 0; i < kRounds; ++i) {
                auto* p = new PropertyNumber();
                p->InitFromText("Value", std::to_string(t * kRounds + i), false);
                made.push_back(p);
                if (i % 3 == 2) {
                    made.front()->Release();
                    made.erase(made.begin());
                }
            }
            for (PropertyNumber* p : made) {
                const int expected = std::stoi(p->defaultText);
                if (expected / kRounds != t || p->GetChannel(0) != static_cast<float>(expected))
                    ++failures[t];
                p->Release();
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(failures[t], 0) << "thread " << t;
}

} // namespace
} // namespace Vellamorph::FXBase
