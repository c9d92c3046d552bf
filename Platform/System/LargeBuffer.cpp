#include "Platform/System/LargeBuffer.h"

#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

namespace Vellamorph::Platform {

namespace {

// A mapping and the aligned block in it.
struct Mapping {
    void* base = nullptr;
    size_t bytes = 0;
    char* data = nullptr;
    size_t size = 0;
};

std::mutex& SpareMutex()
{
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
}

constinit Mapping g_spare;

Mapping& Spare()
{
    return g_spare;
}

// Unmaps the spare at exit.
struct SpareRelease {
    ~SpareRelease() { LargeBuffer::ReleaseSpare(); }
} g_spareRelease;

void Unmap(const Mapping& mapping)
{
    if (mapping.base)
        munmap(mapping.base, mapping.bytes);
}

// Mapped with a huge page of slack, so the block can start on a huge-page boundary.
bool MapFresh(size_t bytes, Mapping& out)
{
    const size_t mappingBytes = bytes + LargeBuffer::kHugePageBytes;
    void* base = mmap(nullptr, mappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return false;
    const auto start = reinterpret_cast<uintptr_t>(base);
    const uintptr_t aligned = (start + LargeBuffer::kHugePageBytes - 1) & ~(uintptr_t{LargeBuffer::kHugePageBytes} - 1);
    out.base = base;
    out.bytes = mappingBytes;
    out.data = reinterpret_cast<char*>(aligned);
    out.size = mappingBytes - (aligned - start);
    // Only a request: without huge pages the block still works with small ones.
    madvise(out.data, out.size, MADV_HUGEPAGE);
    return true;
}

} // namespace

LargeBuffer::LargeBuffer(size_t bytes)
{
    if (bytes >= kHugePageBytes && bytes <= SIZE_MAX - kHugePageBytes) {
        Mapping mapping;
        {
            std::lock_guard<std::mutex> guard(SpareMutex());
            if (Spare().base && Spare().size >= bytes)
                mapping = std::exchange(Spare(), Mapping{});
        }
        if (mapping.base || MapFresh(bytes, mapping)) {
            m_data = mapping.data;
            m_mapping = mapping.base;
            m_mappingBytes = mapping.bytes;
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
      m_mapping(std::exchange(other.m_mapping, nullptr)),
      m_mappingBytes(std::exchange(other.m_mappingBytes, 0))
{
}

LargeBuffer& LargeBuffer::operator=(LargeBuffer&& other) noexcept
{
    if (this != &other) {
        Release();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_mapping = std::exchange(other.m_mapping, nullptr);
        m_mappingBytes = std::exchange(other.m_mappingBytes, 0);
    }
    return *this;
}

void LargeBuffer::Release()
{
    if (m_mapping) {
        Mapping mine{m_mapping, m_mappingBytes, m_data, 0};
        mine.size = m_mappingBytes - static_cast<size_t>(m_data - static_cast<char*>(m_mapping));
        // The system may take the pages back while the block waits; kept ones need no clearing.
        madvise(mine.data, mine.size, MADV_FREE);
        Mapping dropped = mine;
        {
            std::lock_guard<std::mutex> guard(SpareMutex());
            // The larger of the two stays, so it serves any text the smaller one would.
            if (!Spare().base || Spare().size < mine.size)
                dropped = std::exchange(Spare(), mine);
        }
        Unmap(dropped);
    } else {
        delete[] m_data;
    }
    m_data = nullptr;
    m_size = 0;
    m_mapping = nullptr;
    m_mappingBytes = 0;
}

void LargeBuffer::ReleaseSpare()
{
    Mapping spare;
    {
        std::lock_guard<std::mutex> guard(SpareMutex());
        spare = std::exchange(Spare(), Mapping{});
    }
    Unmap(spare);
}

} // namespace Vellamorph::Platform
