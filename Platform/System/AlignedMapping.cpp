#include "Platform/System/AlignedMapping.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace Vellamorph::Platform {

AlignedMapping::AlignedMapping(size_t bytes, Pages pages)
{
    if (bytes == 0 || bytes > SIZE_MAX - 2 * kUnitBytes)
        return;
    const size_t size = (bytes + kUnitBytes - 1) & ~(kUnitBytes - 1);
    // mmap only promises page alignment: map a unit more and trim to the aligned part.
    const size_t mappingBytes = size + kUnitBytes;
    void* base = mmap(nullptr, mappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return;
    const auto start = reinterpret_cast<uintptr_t>(base);
    const uintptr_t aligned = (start + kUnitBytes - 1) & ~(uintptr_t{kUnitBytes} - 1);
    const size_t head = aligned - start;
    if (head)
        munmap(base, head);
    munmap(reinterpret_cast<char*>(aligned + size), kUnitBytes - head);
    m_data = reinterpret_cast<char*>(aligned);
    m_size = size;
    // Only a request: without huge pages the mapping works with small ones.
    if (pages == Pages::kHugeWhereAllowed)
        madvise(m_data, m_size, MADV_HUGEPAGE);
}

AlignedMapping::~AlignedMapping()
{
    Unmap();
}

AlignedMapping::AlignedMapping(AlignedMapping&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0))
{
}

AlignedMapping& AlignedMapping::operator=(AlignedMapping&& other) noexcept
{
    if (this != &other) {
        Unmap();
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void AlignedMapping::FaultIn()
{
    // Touched rather than populated with madvise, which would hold the process's mapping lock
    // throughout and stall other threads' mmap and brk calls meanwhile.
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    volatile char* const data = m_data;
    for (size_t offset = 0; offset < m_size; offset += page)
        data[offset] = 0;
}

void AlignedMapping::AllowReclaim()
{
    if (m_data)
        madvise(m_data, m_size, MADV_FREE);
}

void AlignedMapping::Unmap()
{
    if (m_data)
        munmap(m_data, m_size);
    m_data = nullptr;
    m_size = 0;
}

} // namespace Vellamorph::Platform
