#include "Vellamorph-Core/Core/System/FastXmlEventQueue.h"

#include <algorithm>
#include <cstring>

namespace Vellamorph::Core {

FastXmlEventBlock::FastXmlEventBlock()
{
    events.reserve(kEvents);
    attributes.reserve(kEvents * 8);
}

uint64_t* FastXmlEventBlock::ReserveDecoded(uint32_t words)
{
    if (decodedCapacity - decodedUsed < words) {
        const uint32_t capacity = std::max(decodedCapacity * 2, decodedUsed + std::max(words, 4096u));
        std::unique_ptr<uint64_t[]> grown(new uint64_t[capacity]);
        if (decodedUsed)
            std::memcpy(grown.get(), decoded.get(), decodedUsed * sizeof(uint64_t));
        decoded = std::move(grown);
        decodedCapacity = capacity;
    }
    return decoded.get() + decodedUsed;
}

void FastXmlEventBlock::Clear()
{
    events.clear();
    attributes.clear();
    decodedUsed = 0;
    last = false;
    ok = true;
    error = nullptr;
    errorLine = 0;
}

FastXmlEventQueue::FastXmlEventQueue(size_t maxBlocks) : m_maxBlocks(maxBlocks < 2 ? 2 : maxBlocks) {}

FastXmlEventBlock* FastXmlEventQueue::AcquireEmpty()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_stopped || !m_empty.empty() || m_blocks.size() < m_maxBlocks; });
    if (!m_empty.empty()) {
        FastXmlEventBlock* block = m_empty.back();
        m_empty.pop_back();
        return block;
    }
    m_blocks.push_back(std::make_unique<FastXmlEventBlock>());
    return m_blocks.back().get();
}

void FastXmlEventQueue::PushFull(Stage stage, FastXmlEventBlock* block)
{
    {
        std::lock_guard lock(m_mutex);
        m_full[stage].push_back(block);
    }
    m_changed.notify_all();
}

FastXmlEventBlock* FastXmlEventQueue::PopFull(Stage stage)
{
    std::unique_lock lock(m_mutex);
    std::deque<FastXmlEventBlock*>& full = m_full[stage];
    m_changed.wait(lock, [&full] { return !full.empty(); });
    FastXmlEventBlock* block = full.front();
    full.pop_front();
    return block;
}

void FastXmlEventQueue::Recycle(FastXmlEventBlock* block)
{
    block->Clear();
    {
        std::lock_guard lock(m_mutex);
        m_empty.push_back(block);
    }
    m_changed.notify_all();
}

void FastXmlEventQueue::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_changed.notify_all();
}

} // namespace Vellamorph::Core
