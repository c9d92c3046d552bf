#include "Vellamorph-Core/Core/System/BlockPool.h"

#include "Vellamorph-Core/Core/Math/Keyframe.h"
#include "Vellamorph-Core/Core/System/SlabSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

using Vellamorph::Core::Keyframe;
using Vellamorph::Core::KeyframeKey;
using Vellamorph::Core::BlockPool;
using Vellamorph::Core::kBlockPoolEnabled;
using Vellamorph::Core::SharedBlockPool;
using Vellamorph::Core::SlabSource;

namespace {

uintptr_t Address(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

TEST(BlockPool, BlockSizeIsRoundedToSixteenAndSlabsHoldWholeBlocks)
{
    BlockPool pool(200);
    EXPECT_EQ(pool.GetBlockSize(), 208u);
    EXPECT_EQ(pool.GetBlocksPerSlab(), BlockPool::kMaxBlockBytes / 208);
    EXPECT_EQ(BlockPool(1).GetBlockSize(), 16u);
    EXPECT_EQ(BlockPool(16).GetBlockSize(), 16u);
    EXPECT_EQ(BlockPool(BlockPool::kMaxBlockBytes).GetBlocksPerSlab(), 1u);
    EXPECT_EQ(pool.GetSlabCount(), 0u);
    EXPECT_EQ(pool.GetLiveBlocks(), 0u);
}

enum class FreeOrder { kForward, kBackward, kOddsThenEvens };

struct PoolCase {
    const char* name;
    size_t blockSize;
    int fullSlabs;  // blocks asked for: this many slabs' worth ...
    int extra;      // ... plus this many
    FreeOrder order;
};

class BlockPoolCases : public testing::TestWithParam<PoolCase> {};

// Every block is distinct, aligned, inside its own slab and keeps what is written to it; slabs
// are added as they fill, kept when they empty and freed by ReleaseEmptySlabs.
TEST_P(BlockPoolCases, BlocksAreDistinctAndSlabsFollowTheLiveCount)
{
    const PoolCase& c = GetParam();
    BlockPool pool(c.blockSize);
    const size_t perSlab = pool.GetBlocksPerSlab();
    const size_t count = perSlab * c.fullSlabs + c.extra;
    std::vector<unsigned char*> blocks;
    for (size_t i = 0; i < count; ++i) {
        auto* p = static_cast<unsigned char*>(pool.Allocate());
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(Address(p) % 16, 0u);
        // The block lies after its slab's header and inside the slab.
        const uintptr_t offset = Address(p) % BlockPool::kSlabBytes;
        EXPECT_GE(offset, BlockPool::kHeaderBytes);
        EXPECT_LE(offset + pool.GetBlockSize(), BlockPool::kSlabBytes);
        std::memset(p, static_cast<int>(i & 0xFF), c.blockSize);
        blocks.push_back(p);
    }
    EXPECT_EQ(pool.GetLiveBlocks(), count);
    EXPECT_EQ(pool.GetSlabCount(), (count + perSlab - 1) / perSlab);
    EXPECT_EQ(std::set<unsigned char*>(blocks.begin(), blocks.end()).size(), count);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* p = blocks[i];
        ASSERT_TRUE(std::all_of(p, p + c.blockSize, [&](unsigned char b) { return b == (i & 0xFF); })) << i;
    }

    std::vector<size_t> order(count);
    for (size_t i = 0; i < count; ++i)
        order[i] = i;
    if (c.order == FreeOrder::kBackward)
        std::reverse(order.begin(), order.end());
    if (c.order == FreeOrder::kOddsThenEvens)
        std::stable_partition(order.begin(), order.end(), [](size_t i) { return i % 2 == 1; });
    const size_t slabs = pool.GetSlabCount();
    for (size_t i : order)
        pool.Free(blocks[i]);
    EXPECT_EQ(pool.GetLiveBlocks(), 0u);
    EXPECT_EQ(pool.GetSlabCount(), slabs);
    EXPECT_EQ(pool.GetEmptySlabCount(), slabs);

    // The kept slabs serve the same number of blocks again without a new one.
    for (size_t i = 0; i < count; ++i)
        blocks[i] = static_cast<unsigned char*>(pool.Allocate());
    EXPECT_EQ(pool.GetSlabCount(), slabs);
    EXPECT_EQ(pool.GetEmptySlabCount(), 0u);
    for (size_t i : order)
        pool.Free(blocks[i]);
    pool.ReleaseEmptySlabs();
    EXPECT_EQ(pool.GetSlabCount(), 0u);
    EXPECT_EQ(pool.GetEmptySlabCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BlockPoolCases,
    testing::Values(PoolCase{"None", 192, 0, 0, FreeOrder::kForward},
                    PoolCase{"One", 192, 0, 1, FreeOrder::kForward},
                    PoolCase{"OneFullSlab", 192, 1, 0, FreeOrder::kBackward},
                    PoolCase{"JustPastASlab", 192, 1, 1, FreeOrder::kForward},
                    PoolCase{"ThreeSlabsAndSome", 192, 3, 5, FreeOrder::kOddsThenEvens},
                    PoolCase{"SmallBlocks", 8, 2, 3, FreeOrder::kBackward},
                    PoolCase{"OddSizedBlocks", 277, 2, 7, FreeOrder::kOddsThenEvens},
                    PoolCase{"OneBlockPerSlab", BlockPool::kMaxBlockBytes, 3, 0, FreeOrder::kOddsThenEvens}),
    [](const testing::TestParamInfo<PoolCase>& info) { return std::string(info.param.name); });

TEST(BlockPool, FreedBlocksAreReusedBeforeNewOnes)
{
    BlockPool pool(64);
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    pool.Free(a);
    EXPECT_EQ(pool.Allocate(), a);
    pool.Free(nullptr);  // ignored
    EXPECT_EQ(pool.GetLiveBlocks(), 2u);
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(pool.GetSlabCount(), 1u);
    EXPECT_EQ(pool.GetEmptySlabCount(), 1u);
    // The empty slab serves the next allocation instead of a new one from the heap.
    void* c = pool.Allocate();
    EXPECT_EQ(pool.GetSlabCount(), 1u);
    EXPECT_EQ(pool.GetEmptySlabCount(), 0u);
    EXPECT_EQ(Address(c) / BlockPool::kSlabBytes, Address(a) / BlockPool::kSlabBytes);
    pool.Free(c);
}

// Only slabs without live blocks go back to the heap; a partly used slab keeps serving.
TEST(BlockPool, ReleaseKeepsSlabsWithLiveBlocks)
{
    BlockPool pool(1024);
    const size_t perSlab = pool.GetBlocksPerSlab();
    std::vector<void*> first, second;
    for (size_t i = 0; i < perSlab; ++i)
        first.push_back(pool.Allocate());
    for (size_t i = 0; i < perSlab; ++i)
        second.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetSlabCount(), 2u);
    for (void* p : first)
        pool.Free(p);
    pool.Free(second.back());
    second.pop_back();
    EXPECT_EQ(pool.GetEmptySlabCount(), 1u);
    pool.ReleaseEmptySlabs();
    EXPECT_EQ(pool.GetSlabCount(), 1u);
    EXPECT_EQ(pool.GetEmptySlabCount(), 0u);
    // The freed block of the remaining slab is handed out again, with no new slab.
    second.push_back(pool.Allocate());
    EXPECT_EQ(pool.GetSlabCount(), 1u);
    for (void* p : second)
        pool.Free(p);
    EXPECT_EQ(pool.GetLiveBlocks(), 0u);
}

// Pools take their slabs from the shared source and give the empty ones back: pools of one
// block each hold one slab apiece, and together no more chunks than those slabs fill.
TEST(BlockPool, SlabsComeFromTheSharedSource)
{
    SlabSource& source = SlabSource::Shared();
    const size_t slabsBefore = source.GetSlabsOut();
    const size_t chunksBefore = source.GetChunkCount();
    constexpr size_t kPools = 70;
    std::vector<std::unique_ptr<BlockPool>> pools;
    std::vector<void*> blocks;
    for (size_t i = 0; i < kPools; ++i) {
        pools.push_back(std::make_unique<BlockPool>(64 + 16 * (i % 8)));
        blocks.push_back(pools.back()->Allocate());
    }
    EXPECT_EQ(source.GetSlabsOut(), slabsBefore + kPools);
    EXPECT_LE(source.GetChunkCount(), chunksBefore + (kPools + SlabSource::kSlabsPerChunk - 1) / SlabSource::kSlabsPerChunk);
    for (size_t i = 0; i < kPools; ++i) {
        pools[i]->Free(blocks[i]);
        EXPECT_EQ(pools[i]->GetEmptySlabCount(), 1u);
    }
    // Empty slabs stay with their pools until released.
    EXPECT_EQ(source.GetSlabsOut(), slabsBefore + kPools);
    for (auto& pool : pools)
        pool->ReleaseEmptySlabs();
    EXPECT_EQ(source.GetSlabsOut(), slabsBefore);
    EXPECT_EQ(source.GetChunkCount(), chunksBefore);
}

// Blocks made on one thread and freed on another, with several threads at the pool at once.
TEST(BlockPool, BlocksMayBeFreedOnAnyThread)
{
    BlockPool pool(48);
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    constexpr int kPerRound = 50;
    std::vector<std::vector<void*>> handed(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::thread> makers;
    for (int t = 0; t < kThreads; ++t) {
        makers.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                std::vector<uint64_t*> mine;
                for (int i = 0; i < kPerRound; ++i) {
                    auto* p = static_cast<uint64_t*>(pool.Allocate());
                    p[0] = static_cast<uint64_t>(t) << 32 | static_cast<uint64_t>(i);
                    mine.push_back(p);
                }
                for (int i = 0; i < kPerRound; ++i) {
                    if (mine[i][0] != (static_cast<uint64_t>(t) << 32 | static_cast<uint64_t>(i)))
                        ++failures;
                    // Half go back at once, half to the next thread.
                    if (i % 2)
                        pool.Free(mine[i]);
                    else
                        handed[t].push_back(mine[i]);
                }
            }
        });
    }
    for (std::thread& m : makers)
        m.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(pool.GetLiveBlocks(), size_t(kThreads) * kRounds * kPerRound / 2);
    std::vector<std::thread> freers;
    for (int t = 0; t < kThreads; ++t)
        freers.emplace_back([&, t] {
            for (void* p : handed[(t + 1) % kThreads])
                pool.Free(p);
        });
    for (std::thread& f : freers)
        f.join();
    EXPECT_EQ(pool.GetLiveBlocks(), 0u);
    EXPECT_EQ(pool.GetEmptySlabCount(), pool.GetSlabCount());
}

// Keys and sets come from the shared pools (when pooling is on) and are whole objects.
TEST(BlockPool, KeysAndSetsUseTheSharedPools)
{
    if (!kBlockPoolEnabled)
        GTEST_SKIP() << "address sanitizer build: keys and sets are plain heap blocks";
    BlockPool& keys = SharedBlockPool<sizeof(KeyframeKey)>();
    BlockPool& sets = SharedBlockPool<sizeof(Keyframe)>();
    const size_t keysBefore = keys.GetLiveBlocks();
    const size_t setsBefore = sets.GetLiveBlocks();
    auto* set = new Keyframe();
    ASSERT_TRUE(set->Create(3, false));
    EXPECT_EQ(sets.GetLiveBlocks(), setsBefore + 1);
    KeyframeKey* key = set->NewKey();
    EXPECT_EQ(keys.GetLiveBlocks(), keysBefore + 1);
    EXPECT_EQ(key->numChannels, 3u);
    EXPECT_EQ(key->type, 10);
    EXPECT_EQ(key->value[15], 0.0f);
    set->AddKey(key, true);
    std::unique_ptr<Keyframe> copy(set->Clone());
    EXPECT_EQ(keys.GetLiveBlocks(), keysBefore + 2);
    EXPECT_EQ(sets.GetLiveBlocks(), setsBefore + 2);
    delete set;  // its key with it
    EXPECT_EQ(keys.GetLiveBlocks(), keysBefore + 1);
    copy.reset();
    EXPECT_EQ(keys.GetLiveBlocks(), keysBefore);
    EXPECT_EQ(sets.GetLiveBlocks(), setsBefore);
}

// A key freed with a plain delete goes back to the pool it came from.
TEST(BlockPool, KeysDeletedByTheirUsersGoBack)
{
    if (!kBlockPoolEnabled)
        GTEST_SKIP() << "address sanitizer build: keys are plain heap blocks";
    BlockPool& keys = SharedBlockPool<sizeof(KeyframeKey)>();
    const size_t before = keys.GetLiveBlocks();
    std::vector<KeyframeKey*> made;
    for (int i = 0; i < 1000; ++i)
        made.push_back(new KeyframeKey(static_cast<uint32_t>(i % 16 + 1)));
    EXPECT_EQ(keys.GetLiveBlocks(), before + 1000);
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(made[i]->numChannels, static_cast<uint32_t>(i % 16 + 1));
    for (KeyframeKey* k : made)
        delete k;
    EXPECT_EQ(keys.GetLiveBlocks(), before);
}

} // namespace
