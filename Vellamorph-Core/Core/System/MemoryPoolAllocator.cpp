#include "Vellamorph-Core/Core/System/MemoryPoolAllocator.h"

#include "Vellamorph-Core/Core/System/Log.h"

#include <cstring>

namespace Vellamorph::Core {

MemoryPoolAllocator::MemoryPoolAllocator(uint32_t slotSize, uint32_t slotsPerBlock)
    // A zero size or count would make blocks that hold no slot; one is the least that works.
    : m_slotSize(slotSize ? slotSize : 1), m_slotsPerBlock(slotsPerBlock ? slotsPerBlock : 1)
{
}

MemoryPoolAllocator::~MemoryPoolAllocator()
{
    Block* b = m_blocks;
    while (b) {
        Block* next = b->next;
        delete[] b->memory;
        delete[] b->freeIndices;
        delete b;
        b = next;
    }
}

uint32_t MemoryPoolAllocator::GetNumBlocks() const
{
    uint32_t n = 0;
    for (const Block* b = m_blocks; b; b = b->next)
        ++n;
    return n;
}

void* MemoryPoolAllocator::Allocate()
{
    const uint32_t n = m_slotsPerBlock;
    if (!m_blockFreeList) {
        const size_t bytes = static_cast<size_t>(m_slotSize) * n;
        auto* block = new Block;
        block->memory = new uint8_t[bytes];
        std::memset(block->memory, 0xBA, bytes);
        block->freeIndices = new uint32_t[n];
        for (uint32_t i = 0; i < n; ++i)
            block->freeIndices[i] = i;
        block->numFree = n;
        block->next = m_blocks;
        block->nextFree = nullptr;
        m_blocks = block;
        m_blockFreeList = block;
    }
    Block* block = m_blockFreeList;
    if (block->numFree == 0) {
        // A full block on the free list: drop it from the list and take another.
        VM_ASSERT_FAILED("m_blockFreeList->m_numFree") << "";
        m_blockFreeList = block->nextFree;
        block->nextFree = nullptr;
        return Allocate();
    }
    const uint32_t index = block->freeIndices[0];
    if (index >= n) {
        VM_ASSERT_FAILED("allocIdx >= 0 && allocIdx < m_numAllocsPerBlock") << "";
        return nullptr;
    }
    block->freeIndices[0] = 0xFFFFFFFF;
    --block->numFree;
    if (block->numFree > 0) {
        // The last free slot number moves to the front.
        block->freeIndices[0] = block->freeIndices[block->numFree];
        block->freeIndices[block->numFree] = 0xFFFFFFFF;
    } else {
        m_blockFreeList = block->nextFree;
        block->nextFree = nullptr;
    }
    return block->memory + static_cast<size_t>(index) * m_slotSize;
}

void MemoryPoolAllocator::Free(void* pointer)
{
    const auto* p = static_cast<const uint8_t*>(pointer);
    const size_t bytes = static_cast<size_t>(m_slotSize) * m_slotsPerBlock;
    for (Block* block = m_blocks; block; block = block->next) {
        if (p < block->memory || p >= block->memory + bytes)
            continue;
        const size_t index = static_cast<size_t>(p - block->memory) / m_slotSize;
        if (index >= m_slotsPerBlock) {
            VM_ASSERT_FAILED("allocIndex < m_numAllocsPerBlock") << "";
            return;
        }
        if (block->numFree >= m_slotsPerBlock) {
            // Every slot is free already: storing would write past the free-index array.
            VM_ASSERT_FAILED("block->m_numFree < m_numAllocsPerBlock") << "";
            return;
        }
        const bool wasFull = block->numFree == 0;
        block->freeIndices[block->numFree++] = static_cast<uint32_t>(index);
        if (wasFull && block != m_blockFreeList) {
            block->nextFree = m_blockFreeList;
            m_blockFreeList = block;
        }
        return;
    }
    VM_ASSERT_FAILED("found") << "";
}

} // namespace Vellamorph::Core
