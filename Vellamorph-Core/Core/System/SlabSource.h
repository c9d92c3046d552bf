#pragma once
// Hands out 32 KiB slabs, aligned to their size, carved in order from 2 MiB chunks mapped on
// their own. All block pools share one source, so a small document holds a chunk or two in
// all (a slab for each pool it uses), and only the pages it touched. Once a load needs a third
// chunk, a helper thread keeps the next two mapped and their pages faulted in while the
// current one fills, so the thread building the document does not take those faults itself;
// when it gets there first it maps its own. The chunks are not advised for huge pages: on a virtual machine that hands freed
// 2 MiB blocks back to its host, a fresh huge page costs more than its 512 small faults.
// A slab given back serves the next one asked for; a chunk is unmapped as soon as all of its
// slabs are back. Any thread may take and give back.
#include "Platform/System/AlignedMapping.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

namespace Vellamorph::Core {

class SlabSource {
public:
    static constexpr size_t kSlabBytes = 32 * 1024;
    static constexpr size_t kChunkBytes = Platform::AlignedMapping::kUnitBytes;
    static constexpr size_t kSlabsPerChunk = kChunkBytes / kSlabBytes;
    // A document using every pool once fits in this many chunks: only a load needing more
    // has chunks prepared for it.
    static constexpr size_t kChunksBeforePreparing = 2;
    // Enough to ride out a burst of allocations while the helper faults in the next one.
    static constexpr size_t kChunksPreparedAhead = 2;

    // prepareAhead: start the helper thread when a chunk past kChunksBeforePreparing is needed.
    explicit SlabSource(bool prepareAhead);
    // Stops the helper and unmaps every chunk, slabs still out included.
    ~SlabSource();
    SlabSource(const SlabSource&) = delete;
    SlabSource& operator=(const SlabSource&) = delete;

    // The block pools' source, preparing ahead; never destroyed, so pools torn down at exit
    // can still give their slabs back.
    static SlabSource& Shared();

    // Throws std::bad_alloc when no chunk can be mapped, as operator new does.
    void* Take();
    // slab must come from this source's Take; null is ignored.
    void Give(void* slab);

    // Chunks holding slabs that were taken (a prepared one not yet used is not counted).
    size_t GetChunkCount() const;
    size_t GetSlabsOut() const;
    size_t GetPreparedChunkCount() const;

private:
    struct FreeSlab {
        FreeSlab* next;
    };
    struct Chunk {
        Platform::AlignedMapping mapping;
        FreeSlab* free = nullptr;  // slabs given back, linked through their first word
        uint32_t out = 0;          // slabs taken and not given back
        uint32_t carved = 0;       // slabs handed out at least once: the rest are untouched
        Chunk* prevWithRoom = nullptr;
        Chunk* nextWithRoom = nullptr;
        bool hasRoom = false;
    };

    // Under m_mutex.
    Chunk& AddChunk();
    void AskToPrepare();
    void LinkWithRoom(Chunk& chunk);
    void UnlinkWithRoom(Chunk& chunk);

    void PrepareLoop();

    const bool m_prepareAhead;
    mutable std::mutex m_mutex;
    std::map<uintptr_t, Chunk> m_chunks;  // by start address
    Chunk* m_withRoom = nullptr;          // chunks with a slab to hand out, linked both ways
    size_t m_slabsOut = 0;

    // The helper's side: once m_wanted, it maps and faults in chunks until
    // kChunksPreparedAhead are ready.
    std::condition_variable m_wake;
    Platform::AlignedMapping m_prepared[kChunksPreparedAhead];
    size_t m_preparedCount = 0;
    bool m_wanted = false;
    bool m_stop = false;
    bool m_helperFailed = false;
    std::thread m_helper;
};

} // namespace Vellamorph::Core
