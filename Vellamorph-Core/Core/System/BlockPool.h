#pragma once
// Fixed-size blocks for the small objects a project load makes by the ten thousand and an
// unload frees one by one (keyframe keys and sets, time segments, properties and their
// groups). Blocks are carved from 32 KiB slabs aligned to their size, so a block finds its
// slab by masking its address; the slabs come from the shared SlabSource (2 MiB chunks).
// One short lock guards the pool: a block may be freed on any thread. Slabs whose blocks are
// all freed are kept for the next load (handing them back only to fault the pages in again
// costs more than the load saves) until ReleaseEmptySlabs, which runs at exit.
// Each thread keeps a short list of blocks per pool, so most allocations and frees take no
// lock: the list is refilled a few blocks at a time and, past a bound, handed back. Blocks on
// a thread's list count as live until the list goes back to the pool, which happens when that
// thread asks for a count, releases empty slabs, or ends.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace Vellamorph::Core {

class BlockPool {
public:
    static constexpr size_t kSlabBytes = 32 * 1024;
    static constexpr size_t kHeaderBytes = 64;
    static constexpr size_t kMaxBlockBytes = kSlabBytes - kHeaderBytes;

    // Blocks of blockSize bytes (1 to kMaxBlockBytes, rounded up to 16), each aligned to 16.
    explicit BlockPool(size_t blockSize);
    // Frees the empty slabs; slabs still holding blocks are left to them.
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Throws std::bad_alloc when no slab can be had, as operator new does.
    void* Allocate();
    // p must come from this pool's Allocate; null is ignored.
    void Free(void* p);
    // Gives the slabs without live blocks back to the source (after the calling thread's list).
    void ReleaseEmptySlabs();

    size_t GetBlockSize() const { return m_blockSize; }
    size_t GetBlocksPerSlab() const { return m_blocksPerSlab; }
    // The counts first take back the calling thread's list.
    size_t GetLiveBlocks() const;
    // Slabs held, the empty ones included.
    size_t GetSlabCount() const;
    size_t GetEmptySlabCount() const;

private:
    struct FreeBlock {
        FreeBlock* next;
    };
    struct Slab {
        Slab* prev;
        Slab* next;
        FreeBlock* free;
        uint32_t live;
        uint32_t carved;
    };
    static_assert(sizeof(Slab) <= kHeaderBytes);

    class Lock {
    public:
        explicit Lock(const BlockPool& pool);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        std::atomic<bool>& m_flag;
    };

    struct ThreadList;
    struct ThreadTable;
    struct ThreadTableOwner;
    // The calling thread's table: null before its first use and once its teardown began.
    static thread_local ThreadTable* t_table;

    // The locked forms. Allocate's may add a slab, so it takes the lock itself; with a thread
    // list it also carves a run of blocks for that list.
    void* AllocateLocked(ThreadList* list);
    void FreeLocked(void* p);
    // The calling thread's list of this pool, bound to it; null when this thread has none.
    ThreadList* CallerList() const;
    [[gnu::noinline]] void* AllocateSlow();
    [[gnu::noinline]] void FreeSlow(void* p);
    // Hands the calling thread's list back.
    void ReturnCallerList() const;
    void ReturnList(ThreadList& list);
    // Adds an empty slab from the source.
    void AddSlab();
    void PushAvailable(Slab* slab);
    void UnlinkAvailable(Slab* slab);

    const size_t m_blockSize;
    const size_t m_blocksPerSlab;
    mutable std::atomic<bool> m_locked{false};
    Slab* m_available = nullptr;  // slabs with a free block and a live one, linked both ways
    Slab* m_empty = nullptr;      // slabs without live blocks, linked by next
    size_t m_liveBlocks = 0;
    size_t m_slabs = 0;
    size_t m_emptySlabs = 0;
    // This pool's place in each thread's table of lists; kNoSlot: the pool takes the lock always.
    uint32_t m_slot;
};

// Address sanitizer builds keep one heap block per object, so misuse stays visible to it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kBlockPoolEnabled = false;
#else
inline constexpr bool kBlockPoolEnabled = true;
#endif

// The process-wide pool for blocks of BlockSize bytes. It is never destroyed, so blocks freed
// by other objects' destructors at exit still find it.
template <size_t BlockSize>
BlockPool& SharedBlockPool()
{
    alignas(BlockPool) static unsigned char storage[sizeof(BlockPool)];
    static BlockPool* const pool = ::new (storage) BlockPool(BlockSize);
    return *pool;
}

// Class-level operator new and delete of T; other sizes (a derived class) use the heap.
template <class T>
void* NewPooled(size_t size)
{
    static_assert(sizeof(T) <= BlockPool::kMaxBlockBytes);
    if (!kBlockPoolEnabled || size != sizeof(T))
        return ::operator new(size);
    return SharedBlockPool<sizeof(T)>().Allocate();
}

template <class T>
void DeletePooled(void* p, size_t size) noexcept
{
    if (!kBlockPoolEnabled || size != sizeof(T))
        ::operator delete(p);
    else
        SharedBlockPool<sizeof(T)>().Free(p);
}

// One static instance per pooled type returns the pool's empty slabs at exit.
template <class T>
struct BlockPoolExitRelease {
    ~BlockPoolExitRelease()
    {
        if (kBlockPoolEnabled)
            SharedBlockPool<sizeof(T)>().ReleaseEmptySlabs();
    }
};

} // namespace Vellamorph::Core
