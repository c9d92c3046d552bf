#pragma once
// The record of one overlapped read or write, laid out as the 32-byte Windows record
// callers allocate for it (status, transferred count, offset halves, event). On Linux the
// file streams complete every transfer when it is issued, so the record is filled at once.
#include <cstdint>

namespace Vellamorph::Core {

struct AsyncIoRequest {
    static constexpr uint64_t kComplete = 0;
    static constexpr uint64_t kPending = 0x103;
    static constexpr uint64_t kFailed = 1;

    uint64_t status = kComplete;
    uint64_t transferred = 0;
    uint32_t offsetLow = 0;
    uint32_t offsetHigh = 0;
    void* event = nullptr;  // not signalled here: nothing ever waits

    uint64_t Offset() const { return (static_cast<uint64_t>(offsetHigh) << 32) | offsetLow; }
    void SetOffset(uint64_t offset)
    {
        offsetLow = static_cast<uint32_t>(offset);
        offsetHigh = static_cast<uint32_t>(offset >> 32);
    }
};

static_assert(sizeof(AsyncIoRequest) == 32, "callers allocate 32 bytes for the record");

} // namespace Vellamorph::Core
