// Each thread keeps a short list of blocks per pool; these tests cover what happens to those
// lists when threads end, when pools go away and when there are more pools than list slots.
#include "Vellamorph-Core/Core/System/BlockPool.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using Vellamorph::Core::BlockPool;

namespace {

struct ThreadEndCase {
    const char* name;
    int allocate;  // blocks a worker takes
    int free;      // of which it frees this many itself
};

class ThreadEnd : public testing::TestWithParam<ThreadEndCase> {};

// A thread that ends without asking for a count gives its list back: the blocks it freed and
// the ones carved for it but never handed out are no longer live.
TEST_P(ThreadEnd, ListsGoBackWhenTheThreadEnds)
{
    const ThreadEndCase& c = GetParam();
    BlockPool pool(192);
    std::vector<void*> kept;
    std::thread worker([&] {
        std::vector<void*> blocks;
        for (int i = 0; i < c.allocate; ++i)
            blocks.push_back(pool.Allocate());
        for (int i = 0; i < c.free; ++i)
            pool.Free(blocks[i]);
        kept.assign(blocks.begin() + c.free, blocks.end());
    });
    worker.join();
    EXPECT_EQ(pool.GetLiveBlocks(), kept.size());
    const size_t perSlab = pool.GetBlocksPerSlab();
    EXPECT_EQ(pool.GetSlabCount(), (static_cast<size_t>(c.allocate) + perSlab - 1) / perSlab);
    // The kept blocks are distinct and go back from this thread.
    EXPECT_EQ(std::set<void*>(kept.begin(), kept.end()).size(), kept.size());
    for (void* p : kept)
        pool.Free(p);
    EXPECT_EQ(pool.GetLiveBlocks(), 0u);
    EXPECT_EQ(pool.GetEmptySlabCount(), pool.GetSlabCount());
}

INSTANTIATE_TEST_SUITE_P(Cases, ThreadEnd,
                         testing::Values(ThreadEndCase{"OneKept", 1, 0}, ThreadEndCase{"OneFreed", 1, 1},
                                         ThreadEndCase{"PartOfARun", 5, 2}, ThreadEndCase{"PastTheListBound", 500, 300},
                                         ThreadEndCase{"AllFreed", 400, 400}),
                         [](const testing::TestParamInfo<ThreadEndCase>& info) { return std::string(info.param.name); });

// Allocations made while one lives are not reported as leaks: a pool's slab holding live
// blocks stays behind when the pool goes, by design.
struct IntendedLeak {
#if defined(__SANITIZE_ADDRESS__)
    __lsan::ScopedDisabler disabler;
#endif
};

// A pool that goes away while another thread still holds a list of it drops that list; the
// thread then serves a new pool in the same place and ends cleanly.
TEST(BlockPoolThreadLists, APoolDestroyedWhileAThreadHoldsItsListIsForgotten)
{
    std::mutex m;
    std::condition_variable cv;
    int step = 0;
    auto pool = std::make_unique<BlockPool>(64);
    size_t liveInSecond = 99;
    std::thread worker([&] {
        void* a = nullptr;
        {
            [[maybe_unused]] IntendedLeak leak;
            a = pool->Allocate();
        }
        pool->Free(a);  // a and the rest of its run stay on this thread's list
        {
            std::unique_lock<std::mutex> lock(m);
            step = 1;
            cv.notify_all();
            cv.wait(lock, [&] { return step == 2; });
        }
        // The first pool is gone; the second one may sit in the same slot.
        void* b = pool->Allocate();
        void* c = pool->Allocate();
        pool->Free(b);
        liveInSecond = pool->GetLiveBlocks();
        pool->Free(c);
    });
    {
        std::unique_lock<std::mutex> lock(m);
        cv.wait(lock, [&] { return step == 1; });
        pool = std::make_unique<BlockPool>(64);
        step = 2;
        cv.notify_all();
    }
    worker.join();
    EXPECT_EQ(liveInSecond, 1u);
    EXPECT_EQ(pool->GetLiveBlocks(), 0u);
    EXPECT_EQ(pool->GetEmptySlabCount(), 1u);
}

// More pools than list slots: the pools past them take the lock every time and count alike.
TEST(BlockPoolThreadLists, MorePoolsThanSlotsAllServe)
{
    std::vector<std::unique_ptr<BlockPool>> pools;
    // The process has 256 list slots, some already taken by the shared pools.
    for (int i = 0; i < 300; ++i)
        pools.push_back(std::make_unique<BlockPool>(32 + 16 * (i % 4)));
    std::vector<std::vector<void*>> blocks(pools.size());
    for (size_t i = 0; i < pools.size(); ++i) {
        for (int j = 0; j < 40; ++j)
            blocks[i].push_back(pools[i]->Allocate());
        // The block freed last is the next one handed out, listed or not.
        pools[i]->Free(blocks[i].back());
        EXPECT_EQ(pools[i]->Allocate(), blocks[i].back()) << i;
    }
    for (size_t i = 0; i < pools.size(); ++i) {
        EXPECT_EQ(pools[i]->GetLiveBlocks(), 40u) << i;
        EXPECT_EQ(std::set<void*>(blocks[i].begin(), blocks[i].end()).size(), 40u) << i;
        for (void* p : blocks[i])
            pools[i]->Free(p);
        EXPECT_EQ(pools[i]->GetLiveBlocks(), 0u) << i;
        EXPECT_EQ(pools[i]->GetEmptySlabCount(), 1u) << i;
    }
}

} // namespace
