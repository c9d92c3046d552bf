#include "Vellamorph-Core/Core/System/SlabSource.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

using Vellamorph::Core::SlabSource;

namespace {

constexpr size_t kPerChunk = SlabSource::kSlabsPerChunk;

uintptr_t ChunkOf(const void* slab)
{
    return reinterpret_cast<uintptr_t>(slab) / SlabSource::kChunkBytes;
}

TEST(SlabSource, ChunksHoldWholeAlignedSlabs)
{
    EXPECT_EQ(kPerChunk, 64u);
    SlabSource source(false);
    EXPECT_EQ(source.GetChunkCount(), 0u);
    std::vector<unsigned char*> slabs;
    for (size_t i = 0; i < kPerChunk + 1; ++i) {
        auto* slab = static_cast<unsigned char*>(source.Take());
        ASSERT_NE(slab, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(slab) % SlabSource::kSlabBytes, 0u);
        slabs.push_back(slab);
    }
    // A chunk's slabs are handed out before a second chunk is mapped.
    EXPECT_EQ(source.GetChunkCount(), 2u);
    EXPECT_EQ(source.GetSlabsOut(), kPerChunk + 1);
    EXPECT_TRUE(std::all_of(slabs.begin(), slabs.end() - 1, [&](auto* s) { return ChunkOf(s) == ChunkOf(slabs[0]); }));
    EXPECT_NE(ChunkOf(slabs.back()), ChunkOf(slabs[0]));
    EXPECT_EQ(std::set<unsigned char*>(slabs.begin(), slabs.end()).size(), slabs.size());
    // Each slab is the caller's whole: writing all of them keeps every one's contents.
    for (size_t i = 0; i < slabs.size(); ++i)
        std::memset(slabs[i], static_cast<int>(i), SlabSource::kSlabBytes);
    for (size_t i = 0; i < slabs.size(); ++i) {
        EXPECT_EQ(slabs[i][0], static_cast<unsigned char>(i)) << i;
        EXPECT_EQ(slabs[i][SlabSource::kSlabBytes - 1], static_cast<unsigned char>(i)) << i;
    }
    for (unsigned char* slab : slabs)
        source.Give(slab);
    EXPECT_EQ(source.GetSlabsOut(), 0u);
    EXPECT_EQ(source.GetChunkCount(), 0u);
}

TEST(SlabSource, GivenBackSlabServesTheNextTake)
{
    SlabSource source(false);
    void* a = source.Take();
    void* b = source.Take();
    source.Give(a);
    source.Give(nullptr);  // ignored
    EXPECT_EQ(source.GetSlabsOut(), 1u);
    EXPECT_EQ(source.Take(), a);
    // A full chunk that gets a slab back serves it before a new chunk is mapped.
    std::vector<void*> rest;
    for (size_t i = 2; i < kPerChunk; ++i)
        rest.push_back(source.Take());
    source.Give(b);
    EXPECT_EQ(source.Take(), b);
    EXPECT_EQ(source.GetChunkCount(), 1u);
    for (void* s : rest)
        source.Give(s);
    source.Give(a);
    source.Give(b);
    EXPECT_EQ(source.GetChunkCount(), 0u);
}

struct ReturnCase {
    const char* name;
    size_t taken;
    size_t kept;  // the slabs taken last stay out
    size_t chunksLeft;
};

class SlabSourceReturns : public testing::TestWithParam<ReturnCase> {};

// A chunk goes back to the system once all of its slabs are back, and not before.
TEST_P(SlabSourceReturns, ChunksGoWhenAllTheirSlabsAreBack)
{
    const ReturnCase& c = GetParam();
    SlabSource source(false);
    std::vector<void*> slabs;
    for (size_t i = 0; i < c.taken; ++i)
        slabs.push_back(source.Take());
    for (size_t i = 0; i + c.kept < c.taken; ++i)
        source.Give(slabs[i]);
    EXPECT_EQ(source.GetSlabsOut(), c.kept);
    EXPECT_EQ(source.GetChunkCount(), c.chunksLeft);
    // What is left serves again before anything new is mapped.
    const size_t room = c.chunksLeft * kPerChunk - c.kept;
    for (size_t i = 0; i < room; ++i)
        slabs.push_back(source.Take());
    EXPECT_EQ(source.GetChunkCount(), c.chunksLeft);
    for (size_t i = c.taken - c.kept; i < slabs.size(); ++i)
        source.Give(slabs[i]);
    EXPECT_EQ(source.GetChunkCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SlabSourceReturns,
                         testing::Values(ReturnCase{"OneSlab", 1, 0, 0}, ReturnCase{"OneKept", 1, 1, 1},
                                         ReturnCase{"FullChunkAllBack", kPerChunk, 0, 0},
                                         ReturnCase{"TwoChunksLastSlabKept", kPerChunk + 1, 1, 1},
                                         ReturnCase{"ThreeChunksOneAndABitKept", 3 * kPerChunk, kPerChunk + 1, 2}),
                         [](const testing::TestParamInfo<ReturnCase>& info) { return std::string(info.param.name); });

// Several threads take and give back at once; every slab is distinct while out.
TEST(SlabSource, ThreadsShareOneSource)
{
    SlabSource source(false);
    constexpr int kThreads = 4;
    constexpr int kRounds = 50;
    constexpr size_t kPerRound = 40;
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < kRounds; ++r) {
                std::vector<uint64_t*> mine;
                for (size_t i = 0; i < kPerRound; ++i) {
                    auto* slab = static_cast<uint64_t*>(source.Take());
                    slab[1] = uint64_t(t) << 32 | i;
                    mine.push_back(slab);
                }
                for (size_t i = 0; i < kPerRound; ++i) {
                    if (mine[i][1] != (uint64_t(t) << 32 | i))
                        ++failures[t];
                    source.Give(mine[i]);
                }
            }
        });
    }
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(failures, std::vector<int>(kThreads, 0));
    EXPECT_EQ(source.GetSlabsOut(), 0u);
    EXPECT_EQ(source.GetChunkCount(), 0u);
}

// Whether every page of a slab is present in memory.
bool IsResident(void* slab)
{
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> residency(SlabSource::kSlabBytes / page);
    if (mincore(slab, SlabSource::kSlabBytes, residency.data()) != 0)
        return false;
    return std::all_of(residency.begin(), residency.end(), [](unsigned char r) { return (r & 1) != 0; });
}

bool WaitForPreparedChunks(const SlabSource& source)
{
    // A bound against a hung helper, not a measure of speed.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (source.GetPreparedChunkCount() != SlabSource::kChunksPreparedAhead) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The chunks a small document needs are not prepared ahead; past them the helper faults in
// the next ones, whose slabs are then present before their first use.
TEST(SlabSource, PreparesChunksAheadOnlyForLargeLoads)
{
    SlabSource source(true);
    std::vector<void*> slabs;
    for (size_t i = 0; i < SlabSource::kChunksBeforePreparing * kPerChunk; ++i)
        slabs.push_back(source.Take());
    EXPECT_EQ(source.GetPreparedChunkCount(), 0u);
    EXPECT_FALSE(IsResident(slabs.back()));
    slabs.push_back(source.Take());  // the first chunk past them
    ASSERT_TRUE(WaitForPreparedChunks(source));
    EXPECT_EQ(source.GetChunkCount(), SlabSource::kChunksBeforePreparing + 1);
    for (size_t i = 1; i < kPerChunk; ++i)
        slabs.push_back(source.Take());
    void* next = source.Take();
    slabs.push_back(next);
    EXPECT_EQ(source.GetChunkCount(), SlabSource::kChunksBeforePreparing + 2);
    EXPECT_TRUE(IsResident(next));
    EXPECT_TRUE(IsResident(static_cast<char*>(next) + (kPerChunk - 1) * SlabSource::kSlabBytes));
    // Taking a prepared chunk has the helper make up for it.
    ASSERT_TRUE(WaitForPreparedChunks(source));
    for (void* slab : slabs)
        source.Give(slab);
    EXPECT_EQ(source.GetChunkCount(), 0u);
    EXPECT_EQ(source.GetSlabsOut(), 0u);
}

} // namespace
