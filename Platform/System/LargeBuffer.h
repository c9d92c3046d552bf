#pragma once
// A writable block for a large transient text (a project script copied for in-place scanning).
// Blocks of 2 MiB or more are mapped on their own and asked for huge pages, so the first
// touch takes one fault per 2 MiB instead of one per 4 KiB page; smaller ones come from the
// heap. The last mapped block released is kept as a spare for the next large text, its pages
// marked free for the system to take back when it needs them: a project loaded again then
// neither faults nor clears them anew. Move-only.
#include "Platform/System/AlignedMapping.h"

#include <cstddef>

namespace Vellamorph::Platform {

class LargeBuffer {
public:
    static constexpr size_t kHugePageBytes = AlignedMapping::kUnitBytes;

    LargeBuffer() = default;
    // Empty (get() null) when the memory cannot be had.
    explicit LargeBuffer(size_t bytes);
    ~LargeBuffer();
    LargeBuffer(LargeBuffer&& other) noexcept;
    LargeBuffer& operator=(LargeBuffer&& other) noexcept;
    LargeBuffer(const LargeBuffer&) = delete;
    LargeBuffer& operator=(const LargeBuffer&) = delete;

    char* get() const { return m_data; }
    size_t size() const { return m_size; }
    explicit operator bool() const { return m_data != nullptr; }
    // True when the block is a mapping of its own rather than a heap block.
    bool IsMapped() const { return static_cast<bool>(m_mapping); }

    // Unmaps the kept spare block, if any.
    static void ReleaseSpare();

private:
    void Release();

    char* m_data = nullptr;
    size_t m_size = 0;
    AlignedMapping m_mapping;  // empty for a heap block
};

} // namespace Vellamorph::Platform
