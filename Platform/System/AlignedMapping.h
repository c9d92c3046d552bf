#pragma once
// An anonymous mapping of whole 2 MiB units starting on a 2 MiB boundary, so the system may
// back it with transparent huge pages. Asked for huge pages, the first touch of each 2 MiB
// takes one fault instead of 512 where the system grants them; otherwise pages fault in one
// by one as they are touched (untouched ones cost no memory), or all at once through FaultIn
// on a thread that can spare the time. Unmapped when dropped. Move-only.
#include <cstddef>

namespace Vellamorph::Platform {

class AlignedMapping {
public:
    static constexpr size_t kUnitBytes = size_t{2} << 20;

    enum class Pages {
        kSystemDefault,     // as the system's huge-page policy has it for unadvised memory
        kHugeWhereAllowed,  // advised for huge pages (MADV_HUGEPAGE)
    };

    constexpr AlignedMapping() = default;
    // bytes rounded up to whole units; empty (get() null) for 0 or when the system refuses.
    AlignedMapping(size_t bytes, Pages pages);
    ~AlignedMapping();
    AlignedMapping(AlignedMapping&& other) noexcept;
    AlignedMapping& operator=(AlignedMapping&& other) noexcept;
    AlignedMapping(const AlignedMapping&) = delete;
    AlignedMapping& operator=(const AlignedMapping&) = delete;

    char* get() const { return m_data; }
    size_t size() const { return m_size; }
    explicit operator bool() const { return m_data != nullptr; }

    // Makes every page present now, taking its fault on the calling thread. A byte of each
    // page is written with zero: only for a fresh mapping, or one whose contents are not needed.
    void FaultIn();
    // The system may take the pages back while their contents are not needed; a page written
    // again is kept (MADV_FREE), one read before that may read as zeros.
    void AllowReclaim();

private:
    void Unmap();

    char* m_data = nullptr;
    size_t m_size = 0;
};

} // namespace Vellamorph::Platform
