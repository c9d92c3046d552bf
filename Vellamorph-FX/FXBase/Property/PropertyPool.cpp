#include "Vellamorph-FX/FXBase/Property/PropertyPool.h"

#include <atomic>
#include <cstddef>
#include <new>
#include <thread>

namespace Vellamorph::FXBase {

namespace {

constexpr size_t kNumClasses = PropertyPool::kLargestPooled / PropertyPool::kGranule;
constexpr size_t kBlocksPerChunk = 64;

struct FreeBlock {
    FreeBlock* next;
};

// A chunk starts with a link to the previous chunk of its class, so every chunk stays
// reachable; its blocks follow at kChunkHeader bytes.
struct ChunkHeader {
    ChunkHeader* previous;
};
constexpr size_t kChunkHeader = alignof(std::max_align_t);
static_assert(sizeof(ChunkHeader) <= kChunkHeader);

struct SizeClass {
    std::atomic_flag busy = ATOMIC_FLAG_INIT;
    FreeBlock* free = nullptr;
    ChunkHeader* chunks = nullptr;

    void Lock()
    {
        while (busy.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void Unlock() { busy.clear(std::memory_order_release); }
};

// Never destroyed: objects freed while static objects are torn down still find their class.
SizeClass* Classes()
{
    static SizeClass* const classes = new SizeClass[kNumClasses];
    return classes;
}

void Refill(SizeClass& c, size_t blockSize)
{
    auto* const memory = static_cast<unsigned char*>(::operator new(kChunkHeader + blockSize * kBlocksPerChunk));
    auto* chunk = new (memory) ChunkHeader{c.chunks};
    c.chunks = chunk;
    unsigned char* const blocks = memory + kChunkHeader;
    // Linked so that the first block is handed out first.
    FreeBlock* next = c.free;
    for (size_t i = kBlocksPerChunk; i-- > 0;) {
        auto* block = new (blocks + i * blockSize) FreeBlock;
        block->next = next;
        next = block;
    }
    c.free = next;
}

} // namespace

void* PropertyPool::Allocate(size_t size)
{
    if (size == 0 || size > kLargestPooled)
        return ::operator new(size);
    const size_t index = (size - 1) / kGranule;
    SizeClass& c = Classes()[index];
    c.Lock();
    if (!c.free) {
        try {
            Refill(c, (index + 1) * kGranule);
        } catch (...) {
            c.Unlock();
            throw;
        }
    }
    FreeBlock* block = c.free;
    c.free = block->next;
    c.Unlock();
    return block;
}

void PropertyPool::Free(void* block, size_t size)
{
    if (!block)
        return;
    if (size == 0 || size > kLargestPooled) {
        ::operator delete(block);
        return;
    }
    SizeClass& c = Classes()[(size - 1) / kGranule];
    auto* freed = static_cast<FreeBlock*>(block);
    c.Lock();
    freed->next = c.free;
    c.free = freed;
    c.Unlock();
}

} // namespace Vellamorph::FXBase
