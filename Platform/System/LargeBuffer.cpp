#include "Platform/System/LargeBuffer.h"

#include <mutex>
#include <new>
#include <utility>

namespace Vellamorph::Platform {

namespace {

std::mutex& SpareMutex()
{
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}

// Never destroyed: a buffer released while static objects are torn down still finds it.
AlignedMapping& Spare()
{
    static AlignedMapping* const spare = new AlignedMapping;
    return *spare;
}

// Unmaps the spare at exit.
struct SpareRelease {
    ~SpareRelease() { LargeBuffer::ReleaseSpare(); }
} g_spareRelease;

} // namespace

LargeBuffer::LargeBuffer(size_t bytes)
{
    if (bytes >= kHugePageBytes) {
        {
            std::lock_guard<std::mutex> guard(SpareMutex());
            if (Spare() && Spare().size() >= bytes)
                m_mapping = std::exchange(Spare(), AlignedMapping{});
        }
        if (!m_mapping)
            m_mapping = AlignedMapping(bytes, AlignedMapping::Pages::kHugeWhereAllowed);
        if (m_mapping) {
            m_data = m_mapping.get();
            m_size = bytes;
            return;
        }
    }
    m_data = new (std::nothrow) char[bytes == 0 ? 1 : bytes];
    m_size = m_data ? bytes : 0;
}

LargeBuffer::~LargeBuffer()
{
    Release();
}

LargeBuffer::LargeBuffer(LargeBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_size(std::exchange(other.m_size, 0)),
      m_mapping(std::move(other.m_mapping))
{
}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept
{
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapping = std::move(other.m_mapping);
    }
    return *this;
}

void LargeBuffer::Release()
{
    if (m_mapping) {
        // The system may take the pages back while the block waits; kept ones need no clearing.
        m_mapping.AllowReclaim();
        AlignedMapping dropped;
        {
            std::lock_guard<std::mutex> guard(SpareMutex());
            // The larger of the two stays, so it serves any text the smaller one would.
            if (!Spare() || Spare().size() < m_mapping.size())
                dropped = std::exchange(Spare(), std::move(m_mapping));
            else
                dropped = std::move(m_mapping);
        }
    } else {
        delete[] m_data;
    }
    m_data = nullptr;
    m_size = 0;
}

void LargeBuffer::ReleaseSpare()
{
    AlignedMapping spare;
    {
        std::lock_guard<std::mutex> guard(SpareMutex());
        spare = std::move(Spare());
    }
}

} // namespace Vellamorph::Platform
