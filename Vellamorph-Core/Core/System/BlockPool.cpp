#include "Vellamorph-Core/Core/System/BlockPool.h"

#include "Vellamorph-Core/Core/System/SlabSource.h"

#include <mutex>
#include <new>
#include <thread>

namespace Vellamorph::Core {

static_assert(BlockPool::kSlabBytes == SlabSource::kSlabBytes);

namespace {

// Enough for every pool the loader's objects use (the node and property size classes alone
// are 80) with room for more; pools past the last slot take the lock every time.
constexpr uint32_t kSlotWords = 4;
constexpr uint32_t kSlots = 64 * kSlotWords;
constexpr uint32_t kNoSlot = kSlots;
// Blocks carved for a thread at once, and the most freed blocks a thread keeps before
// handing them back.
constexpr uint32_t kRunBlocks = 64;
constexpr uint32_t kListBound = 64;

std::atomic<uint64_t> g_usedSlots[kSlotWords] = {};

uint32_t ClaimSlot()
{
    for (uint32_t word = 0; word < kSlotWords; ++word) {
        uint64_t used = g_usedSlots[word].load(std::memory_order_relaxed);
        while (used != ~uint64_t(0)) {
            const uint32_t bit = static_cast<uint32_t>(__builtin_ctzll(~used));
            if (g_usedSlots[word].compare_exchange_weak(used, used | (uint64_t(1) << bit), std::memory_order_relaxed))
                return word * 64 + bit;
        }
    }
    return kNoSlot;
}

} // namespace

// One thread's lists, one per pool slot. Only that thread touches a list, except a pool's
// destructor, which drops its own list in every thread under the registry lock.
struct BlockPool::ThreadList {
    BlockPool* pool = nullptr;
    void* head = nullptr;  // freed blocks, linked through their first word
    uint32_t count = 0;
    // Blocks carved for this thread and not handed out yet, one after the other.
    unsigned char* runNext = nullptr;
    unsigned char* runEnd = nullptr;
};

struct BlockPool::ThreadTable {
    ThreadList* lists;  // kSlots entries
    ThreadTable* prev = nullptr;
    ThreadTable* next = nullptr;
};

constinit thread_local BlockPool::ThreadTable* BlockPool::t_table = nullptr;

namespace {

// Never destroyed: threads may end while static objects are torn down.
std::mutex& RegistryMutex()
{
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}

constinit thread_local bool t_tableGone = false;

} // namespace

// Creates the calling thread's table; its lists go back to their pools when the thread ends.
struct BlockPool::ThreadTableOwner {
    ThreadTable table;

    // Every live thread's table, under RegistryMutex.
    static ThreadTable*& Tables()
    {
        static ThreadTable* tables = nullptr;
        return tables;
    }

    ThreadTableOwner()
    {
        table.lists = new ThreadList[kSlots];
        std::lock_guard<std::mutex> guard(RegistryMutex());
        ThreadTable*& tables = Tables();
        table.next = tables;
        if (tables)
            tables->prev = &table;
        tables = &table;
    }

    ~ThreadTableOwner()
    {
        t_table = nullptr;
        t_tableGone = true;
        std::lock_guard<std::mutex> guard(RegistryMutex());
        // Under the registry lock, so a pool cannot go away between the check and the return.
        for (uint32_t i = 0; i < kSlots; ++i)
            if (BlockPool* pool = table.lists[i].pool)
                pool->ReturnList(table.lists[i]);
        if (table.prev)
            table.prev->next = table.next;
        else
            Tables() = table.next;
        if (table.next)
            table.next->prev = table.prev;
        delete[] table.lists;
    }
};

// The sections under the lock are a few pointer moves (the slab source is called outside it),
// so a waiting thread yields instead of sleeping on a mutex.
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

BlockPool::BlockPool(size_t blockSize)
    : m_blockSize(blockSize <= 16 ? 16 : (blockSize + 15) & ~size_t(15)),
      m_blocksPerSlab(kMaxBlockBytes / m_blockSize),
      m_slot(ClaimSlot())
{
}

BlockPool::~BlockPool()
{
    // A slab still holding blocks stays, as those blocks' owners still point into it.
    ReleaseEmptySlabs();
    if (m_slot == kNoSlot)
        return;
    {
        // Other threads' lists of this pool are dropped: their blocks stay live in their slabs.
        std::lock_guard<std::mutex> guard(RegistryMutex());
        for (ThreadTable* t = ThreadTableOwner::Tables(); t; t = t->next) {
            ThreadList& list = t->lists[m_slot];
            if (list.pool == this)
                list = ThreadList{};
        }
    }
    g_usedSlots[m_slot / 64].fetch_and(~(uint64_t(1) << (m_slot % 64)), std::memory_order_relaxed);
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
    if (ThreadTable* table = t_table; table && m_slot < kSlots) {
        ThreadList& list = table->lists[m_slot];
        if (list.pool == this) {
            if (void* block = list.head) {
                list.head = *static_cast<void**>(block);
                --list.count;
                return block;
            }
            if (unsigned char* block = list.runNext; block != list.runEnd) {
                list.runNext = block + m_blockSize;
                return block;
            }
        }
    }
    return AllocateSlow();
}

void BlockPool::Free(void* p)
{
    if (!p)
        return;
    if (ThreadTable* table = t_table; table && m_slot < kSlots) {
        ThreadList& list = table->lists[m_slot];
        if (list.pool == this && list.count < kListBound) {
            *static_cast<void**>(p) = list.head;
            list.head = p;
            ++list.count;
            return;
        }
    }
    FreeSlow(p);
}

BlockPool::ThreadList* BlockPool::CallerList() const
{
    if (m_slot == kNoSlot)
        return nullptr;
    if (!t_table) {
        if (t_tableGone)
            return nullptr;
        thread_local ThreadTableOwner owner;
        t_table = &owner.table;
    }
    ThreadList& list = t_table->lists[m_slot];
    if (list.pool != this) {
        if (list.pool)
            return nullptr;  // a pool that was not torn down properly; not ours to touch
        list.pool = const_cast<BlockPool*>(this);
    }
    return &list;
}

void* BlockPool::AllocateSlow()
{
    return AllocateLocked(CallerList());
}

void BlockPool::FreeSlow(void* p)
{
    ThreadList* list = CallerList();
    if (!list) {
        Lock lock(*this);
        FreeLocked(p);
        return;
    }
    if (list->count >= kListBound)
        ReturnList(*list);
    *static_cast<void**>(p) = list->head;
    list->head = p;
    ++list->count;
}

void BlockPool::ReturnList(ThreadList& list)
{
    void* block = list.head;
    unsigned char* run = list.runNext;
    unsigned char* const runEnd = list.runEnd;
    list.head = nullptr;
    list.count = 0;
    list.runNext = list.runEnd = nullptr;
    if (!block && run == runEnd)
        return;
    Lock lock(*this);
    while (block) {
        void* next = *static_cast<void**>(block);
        FreeLocked(block);
        block = next;
    }
    for (; run != runEnd; run += m_blockSize)
        FreeLocked(run);
}

void BlockPool::ReturnCallerList() const
{
    if (m_slot == kNoSlot || !t_table)
        return;
    ThreadList& list = t_table->lists[m_slot];
    if (list.pool == this)
        const_cast<BlockPool*>(this)->ReturnList(list);
}

void* BlockPool::AllocateLocked(ThreadList* list)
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
                if (FreeBlock* f = slab->free) {
                    // Freed blocks of other threads: one at a time.
                    slab->free = f->next;
                    if (++slab->live == m_blocksPerSlab)
                        UnlinkAvailable(slab);
                    ++m_liveBlocks;
                    return f;
                }
                // No free list: every carved block is live, the rest of the slab is uncarved.
                // A thread with a list takes a run of them, the rest of which it hands out itself.
                const uint32_t room = static_cast<uint32_t>(m_blocksPerSlab) - slab->carved;
                const uint32_t run = list ? kRunBlocks : 1;
                const uint32_t take = room < run ? room : run;
                auto* first = reinterpret_cast<unsigned char*>(slab) + kHeaderBytes + slab->carved * m_blockSize;
                slab->carved += take;
                slab->live += take;
                m_liveBlocks += take;
                if (slab->live == m_blocksPerSlab)
                    UnlinkAvailable(slab);
                if (list) {
                    list->runNext = first + m_blockSize;
                    list->runEnd = first + take * m_blockSize;
                }
                return first;
            }
        }
        AddSlab();
    }
}

// Out of line: the source's call stays off the common path.
[[gnu::noinline]] void BlockPool::AddSlab()
{
    void* memory = SlabSource::Shared().Take();
    auto* slab = ::new (memory) Slab{nullptr, nullptr, nullptr, 0, 0};
    Lock lock(*this);
    slab->next = m_empty;
    m_empty = slab;
    ++m_emptySlabs;
    ++m_slabs;
}

void BlockPool::FreeLocked(void* p)
{
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(p) & ~uintptr_t(kSlabBytes - 1));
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
    ReturnCallerList();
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
        SlabSource::Shared().Give(release);
        release = next;
    }
}

size_t BlockPool::GetLiveBlocks() const
{
    ReturnCallerList();
    Lock lock(*this);
    return m_liveBlocks;
}

size_t BlockPool::GetSlabCount() const
{
    ReturnCallerList();
    Lock lock(*this);
    return m_slabs;
}

size_t BlockPool::GetEmptySlabCount() const
{
    ReturnCallerList();
    Lock lock(*this);
    return m_emptySlabs;
}

} // namespace Vellamorph::Core
