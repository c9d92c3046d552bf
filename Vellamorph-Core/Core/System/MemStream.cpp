#include "Vellamorph-Core/Core/System/MemStream.h"

#include "Vellamorph-Core/Core/System/Log.h"

#include <cstdlib>
#include <cstring>

namespace Vellamorph::Core {

MemStream::~MemStream() { Close(); }

bool MemStream::Attach(void* data, uint64_t size, int ownership)
{
    m_data = static_cast<uint8_t*>(data);
    m_size = m_capacity = size;
    m_position = 0;
    m_ownership = ownership;
    return true;
}

void MemStream::Close()
{
    if (m_ownership == 1)
        std::free(m_data);
    m_data = nullptr;
    m_size = m_position = m_capacity = 0;
}

uint64_t MemStream::Read(void* buffer, uint64_t n)
{
    if (!m_data || n == 0 || !buffer) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return 0;
    }
    if (m_position + n > m_size) {
        if (m_position >= m_size)
            return 0;
        n = m_size - m_position;
    }
    std::memcpy(buffer, m_data + m_position, n);
    SetPosition(static_cast<int64_t>(n), kCurrent);
    return n;
}

void MemStream::Grow(uint64_t end)
{
    uint64_t capacity;
    if (end < 16384)
        capacity = end + 16384;
    else if (end < 1048576)
        capacity = end * 2;
    else
        capacity = end * 3 / 2;
    auto* fresh = static_cast<uint8_t*>(std::malloc(capacity));
    if (m_data && m_size)
        std::memcpy(fresh, m_data, m_size);
    if (m_ownership == 1)
        std::free(m_data);
    m_data = fresh;
    m_capacity = capacity;
    m_ownership = 1;
}

uint64_t MemStream::Write(const void* src, uint64_t n)
{
    if (n == 0 || !src) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return 0;
    }
    const uint64_t end = m_position + n;
    if (end > m_capacity)
        Grow(end);
    std::memcpy(m_data + m_position, src, n);
    m_size = end;
    SetPosition(static_cast<int64_t>(n), kCurrent);
    return n;
}

uint64_t MemStream::SetPosition(int64_t offset, int origin)
{
    uint64_t target;
    switch (origin) {
    case kBegin: target = static_cast<uint64_t>(offset); break;
    case kCurrent: target = m_position + static_cast<uint64_t>(offset); break;
    case kEnd: target = m_size + static_cast<uint64_t>(offset); break;
    default: return m_position;
    }
    if (target > m_capacity) {
        VM_ASSERT_FAILED("p <= m_realSize") << "MemStream::SetPosition : Overflow";
        // Refuse the move so reads and writes never leave the buffer.
        return m_position;
    }
    m_position = target;
    if (target > m_size)
        m_size = target;
    return m_position;
}

} // namespace Vellamorph::Core
