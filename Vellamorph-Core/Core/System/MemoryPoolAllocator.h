#pragma once
// Fixed-size slots handed out from blocks of many slots, so that many small objects of one
// size need no heap allocation each. Blocks are never given back before the pool goes; freed
// slots are reused from the front of the free-blocks list. Reference counted: the node base
// shares its pools between all nodes. Not locked: one thread uses a pool.
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>

namespace Vellamorph::Core {

class MemoryPoolAllocator : public RefCounter {
public:
    MemoryPoolAllocator(uint32_t slotSize, uint32_t slotsPerBlock);
    ~MemoryPoolAllocator() override;

    // One slot of the slot size; fresh slots hold the byte 0xBA.
    void* Allocate();
    // Returns a slot to its block; a pointer no block holds is reported and ignored.
    void Free(void* pointer);

    uint32_t GetSlotSize() const { return m_slotSize; }
    uint32_t GetSlotsPerBlock() const { return m_slotsPerBlock; }
    uint32_t GetNumBlocks() const;

private:
    struct Block {
        uint8_t* memory;
        uint32_t* freeIndices;  // the first numFree entries are the free slots
        uint32_t numFree;
        Block* next;      // all blocks
        Block* nextFree;  // blocks with a free slot
    };

    Block* m_blocks = nullptr;
    Block* m_blockFreeList = nullptr;
    uint32_t m_slotSize;
    uint32_t m_slotsPerBlock;
};

} // namespace Vellamorph::Core
