#include "Vellamorph-Core/Core/System/ZipChunkPipeline.h"

#include <algorithm>

namespace Vellamorph::Core {

ZipChunkPipeline::ZipChunkPipeline(uint64_t total, size_t chunkSize, Fill fill)
    : m_total(total), m_chunkSize(chunkSize), m_chunkCount((total + chunkSize - 1) / chunkSize), m_fill(std::move(fill))
{
    for (auto& buffer : m_buffers)
        buffer.resize(chunkSize);
    m_worker = std::thread(&ZipChunkPipeline::Run, this);
}

ZipChunkPipeline::~ZipChunkPipeline()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

void ZipChunkPipeline::Run()
{
    for (uint64_t i = 0; i < m_chunkCount; ++i) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stop || i - m_released < kSlots; });
            if (m_stop)
                return;
        }
        const size_t slot = i % kSlots;
        const size_t size = static_cast<size_t>(std::min<uint64_t>(m_chunkSize, m_total - i * m_chunkSize));
        const bool ok = m_fill(m_buffers[slot].data(), size);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (!ok) {
                m_failed = true;
            } else {
                m_sizes[slot] = size;
                ++m_ready;
            }
        }
        m_changed.notify_all();
        if (!ok)
            return;
    }
}

bool ZipChunkPipeline::Next(const uint8_t*& data, size_t& size)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_taken > m_released) {  // the chunk handed out before is done with
        m_released = m_taken;
        m_changed.notify_all();
    }
    if (m_taken == m_chunkCount)
        return false;
    m_changed.wait(lock, [&] { return m_failed || m_ready > m_taken; });
    if (m_ready <= m_taken)
        return false;
    const size_t slot = m_taken % kSlots;
    data = m_buffers[slot].data();
    size = m_sizes[slot];
    ++m_taken;
    return true;
}

} // namespace Vellamorph::Core
