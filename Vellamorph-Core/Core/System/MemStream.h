#pragma once
// A growable stream over a memory buffer that it owns or borrows. Invariant:
// position <= size <= capacity. A borrowed buffer is never freed; growing out of it moves
// the stream into a buffer of its own and leaves the borrowed one untouched.
#include "Vellamorph-Core/Core/System/Stream.h"

namespace Vellamorph::Core {

class MemStream : public Stream {
public:
    MemStream() = default;
    ~MemStream() override;
    MemStream(const MemStream&) = delete;
    MemStream& operator=(const MemStream&) = delete;

    // ownership 1: the stream frees the buffer (allocated with std::malloc); 0: borrowed.
    bool Attach(void* data, uint64_t size, int ownership);
    void Close();
    uint8_t* GetBuffer() const { return m_data; }
    uint64_t GetCapacity() const { return m_capacity; }

    int GetStreamType() const override { return kTypeMemory; }
    uint64_t Read(void* buffer, uint64_t size) override;
    uint64_t Write(const void* data, uint64_t size) override;
    uint64_t GetSize() override { return m_size; }
    uint64_t GetPosition() override { return m_position; }
    uint64_t SetPosition(int64_t offset, int origin) override;

private:
    void Grow(uint64_t end);

    uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
    uint64_t m_position = 0;
    int32_t m_ownership = 0;
    uint64_t m_capacity = 0;
};

} // namespace Vellamorph::Core
