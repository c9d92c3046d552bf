#include "Vellamorph-Core/Core/System/BlockPool.h"

#include <cstdlib>
#include <new>
#include <thread>

namespace Vellamorph::Core {

// The sections under the lock are a few pointer moves (the heap is called outside it), so a
// waiting thread yields instead of sleeping on a mutex.
BlockPool::Lock::Lock(const BlockPool& pool) : m_flag(pool.m_locked)
{
    while (m_flag.exchange(true, std::memory_order_acquire)) {
        while (m_flag.load(std::memory_order_relaxed))
            std::this_thread::yield();
    }
}

BlockPool::Lock::~Lock()
{
    m_flag.store(false, std::memory_order_release);
}

BlockPool::~BlockPool()
{
    // A slab still holding blocks stays, as those blocks' owners still point into it.
    ReleaseEmptySlabs();
}

void BlockPool::PushAvailable(Slab* slab)
{
    slab->prev = nullptr;
    slab->next = m_available;
    if (m_available)
        m_available->prev = slab;
    m_available = slab;
}

void BlockPool::UnlinkAvailable(Slab* slab)
{
    if (slab->prev)
        slab->prev->next = slab->next;
    else
        m_available = slab->next;
    if (slab->next)
        slab->next->prev = slab->prev;
    slab->prev = slab->next = nullptr;
}

void* BlockPool::Allocate()
{
    for (;;) {
        {
            Lock lock(*this);
            Slab* slab = m_available;
            if (!slab && m_empty) {
                slab = m_empty;
                m_empty = slab->next;
                --m_emptySlabs;
                PushAvailable(slab);
            }
            if (slab) {
                void* block;
                if (FreeBlock* f = slab->free) {
                    slab->free = f->next;
                    block = f;
                } else {
                    block = reinterpret_cast<unsigned char*>(slab) + kHeaderBytes + slab->carved++ * m_blockSize;
                }
                if (++slab->live == m_blocksPerSlab)
                    UnlinkAvailable(slab);
                ++m_liveBlocks;
                return block;
            }
        }
        AddSlab();
    }
}

// Out of line: the heap call stays off the common path.
[[gnu::noinline]] void BlockPool::AddSlab()
{
    void* memory = std::aligned_alloc(kSlabBytes, kSlabBytes);
    if (!memory)
        throw std::bad_alloc();
    auto* slab = ::new (memory) Slab{nullptr, nullptr, nullptr, 0, 0};
    Lock lock(*this);
    slab->next = m_empty;
    m_empty = slab;
    ++m_emptySlabs;
    ++m_slabs;
}

void BlockPool::Free(void* p)
{
    if (!p)
        return;
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kSlabBytes - 1));
    Lock lock(*this);
    const bool wasFull = slab->live == m_blocksPerSlab;
    auto* f = static_cast<FreeBlock*>(p);
    f->next = slab->free;
    slab->free = f;
    --m_liveBlocks;
    if (--slab->live == 0) {
        if (!wasFull)
            UnlinkAvailable(slab);
        // Carving starts again from the front, so the free list is not needed.
        slab->free = nullptr;
        slab->carved = 0;
        slab->next = m_empty;
        m_empty = slab;
        ++m_emptySlabs;
    } else if (wasFull) {
        PushAvailable(slab);
    }
}

void BlockPool::ReleaseEmptySlabs()
{
    Slab* release = nullptr;
    {
        Lock lock(*this);
        release = m_empty;
        m_empty = nullptr;
        m_slabs -= m_emptySlabs;
        m_emptySlabs = 0;
    }
    while (release) {
        Slab* next = release->next;
        std::free(release);
        release = next;
    }
}

size_t BlockPool::GetLiveBlocks() const
{
    Lock lock(*this);
    return m_liveBlocks;
}

size_t BlockPool::GetSlabCount() const
{
    Lock lock(*this);
    return m_slabs;
}

size_t BlockPool::GetEmptySlabCount() const
{
    Lock lock(*this);
    return m_emptySlabs;
}

} // namespace Vellamorph::Core
