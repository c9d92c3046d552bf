#include "Vellamorph-Core/Core/System/MemoryPoolAllocator.h"

#include "tests/Support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>

using Vellamorph::Core::MemoryPoolAllocator;
using Vellamorph::TestSupport::LogCapture;

namespace {
uint8_t* Bytes(void* p)
{
    return static_cast<uint8_t*>(p);
}
} // namespace

TEST(MemoryPoolAllocatorTest, FreshBlockHandsOutSlotsInItsOrder)
{
    auto* pool = new MemoryPoolAllocator(16, 4);
    uint8_t* a = Bytes(pool->Allocate());
    uint8_t* b = Bytes(pool->Allocate());
    uint8_t* c = Bytes(pool->Allocate());
    uint8_t* d = Bytes(pool->Allocate());
    EXPECT_EQ(b, a + 48);
    EXPECT_EQ(c, a + 32);
    EXPECT_EQ(d, a + 16);
    EXPECT_EQ(pool->GetNumBlocks(), 1u);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(a[i], 0xBA);
    uint8_t* e = Bytes(pool->Allocate());
    EXPECT_EQ(pool->GetNumBlocks(), 2u);
    EXPECT_TRUE(e < a || e >= a + 64);
    EXPECT_EQ(pool->Release(), 0);
}

TEST(MemoryPoolAllocatorTest, FreedSlotIsReused)
{
    auto* pool = new MemoryPoolAllocator(16, 4);
    uint8_t* a = Bytes(pool->Allocate());
    for (int i = 0; i < 3; ++i)
        pool->Allocate();
    pool->Free(a + 32);
    EXPECT_EQ(Bytes(pool->Allocate()), a + 32);
    EXPECT_EQ(pool->GetNumBlocks(), 1u);
    pool->Release();
}

TEST(MemoryPoolAllocatorTest, FullBlockReturnsToTheFreeListWhenASlotIsFreed)
{
    auto* pool = new MemoryPoolAllocator(8, 2);
    uint8_t* a = Bytes(pool->Allocate());
    pool->Allocate();
    uint8_t* c = Bytes(pool->Allocate());  // second block
    pool->Allocate();                       // both full now
    pool->Free(a);
    EXPECT_EQ(Bytes(pool->Allocate()), a);
    pool->Free(c);
    EXPECT_EQ(Bytes(pool->Allocate()), c);
    EXPECT_EQ(pool->GetNumBlocks(), 2u);
    pool->Release();
}

TEST(MemoryPoolAllocatorTest, ForeignPointerIsReportedAndIgnored)
{
    LogCapture log;
    auto* pool = new MemoryPoolAllocator(16, 4);
    auto* other = new MemoryPoolAllocator(16, 4);
    uint8_t* mine = Bytes(pool->Allocate());
    pool->Free(other->Allocate());
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].level, 2);
    EXPECT_EQ(log.records[0].condition, "found");
    EXPECT_EQ(log.records[0].message, "");
    // Nothing changed: the next slots follow the fresh order.
    EXPECT_EQ(Bytes(pool->Allocate()), mine + 48);
    pool->Release();
    other->Release();
}

TEST(MemoryPoolAllocatorTest, FreeIntoAnAllFreeBlockIsReportedWithoutWritingPastTheIndices)
{
    LogCapture log;
    auto* pool = new MemoryPoolAllocator(16, 2);
    void* a = pool->Allocate();
    pool->Free(a);
    pool->Free(a);  // every slot of the block is free already
    ASSERT_EQ(log.records.size(), 1u);
    EXPECT_EQ(log.records[0].condition, "block->m_numFree < m_numAllocsPerBlock");
    pool->Release();
}

TEST(MemoryPoolAllocatorTest, DestroyingFreesEveryBlock)
{
    LogCapture log;
    auto* pool = new MemoryPoolAllocator(32, 2);
    pool->Allocate();
    pool->Allocate();  // first block full
    pool->Allocate();  // second block in use
    EXPECT_EQ(pool->GetNumBlocks(), 2u);
    EXPECT_EQ(pool->Release(), 0);  // the leak checker of sanitised builds sees the rest
    EXPECT_TRUE(log.records.empty());
}

TEST(MemoryPoolAllocatorTest, ZeroSizesStillGiveUsableSlots)
{
    auto* pool = new MemoryPoolAllocator(0, 0);
    void* a = pool->Allocate();
    void* b = pool->Allocate();
    EXPECT_NE(a, nullptr);
    EXPECT_NE(a, b);
    pool->Release();
}
