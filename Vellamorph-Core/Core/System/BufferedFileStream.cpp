#include "Vellamorph-Core/Core/System/BufferedFileStream.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Vellamorph::Core {

BufferedFileStream::~BufferedFileStream()
{
    if (m_buffer)
        Close();
}

bool BufferedFileStream::Create(const std::u16string& path, bool overwrite)
{
    if (m_buffer)
        Close();
    if (!m_file.Create(path, overwrite, false))
        return false;
    m_buffer = static_cast<uint8_t*>(std::malloc(kBufferSize));
    if (!m_buffer) {
        m_file.Close();
        return false;
    }
    m_capacity = kBufferSize;
    m_fill = 0;
    m_position = m_size = 0;
    m_failed = false;
    return true;
}

bool BufferedFileStream::Flush()
{
    if (m_fill == 0)
        return true;
    const uint64_t written = m_file.Write(m_buffer, m_fill);
    if (written != m_fill && !m_failed) {
        VM_WARNING << "BufferedFileStream: writing to " << WideToNarrow(m_file.GetPath()) << " failed";
        m_failed = true;
    }
    m_fill = 0;
    return !m_failed;
}

bool BufferedFileStream::Close()
{
    if (!m_buffer)
        return !m_failed;
    Flush();
    m_file.Close();
    std::free(m_buffer);
    m_buffer = nullptr;
    m_capacity = 0;
    m_fill = 0;
    return !m_failed;
}

uint64_t BufferedFileStream::Read(void*, uint64_t)
{
    VM_ASSERT_FAILED("false") << "BufferedFileStream : Read not implemented";
    return 0;
}

uint64_t BufferedFileStream::Write(const void* data, uint64_t size)
{
    if (size == 0 || !data) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return 0;
    }
    if (!m_buffer || m_failed)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint64_t left = size;
    while (left > 0) {
        const uint64_t piece = std::min(m_capacity - m_fill, left);
        std::memcpy(m_buffer + m_fill, bytes, piece);
        m_fill += piece;
        bytes += piece;
        left -= piece;
        if (m_fill == m_capacity && !Flush())
            return 0;
    }
    m_position = m_size = m_position + size;
    return size;
}

uint64_t BufferedFileStream::SetPosition(int64_t offset, int origin)
{
    uint64_t target;
    switch (origin) {
    case kBegin: target = static_cast<uint64_t>(offset); break;
    case kCurrent: target = m_position + static_cast<uint64_t>(offset); break;
    case kEnd: target = m_size + static_cast<uint64_t>(offset); break;
    default: return m_position;
    }
    m_position = std::min(target, m_size);
    return m_position;
}

} // namespace Vellamorph::Core
