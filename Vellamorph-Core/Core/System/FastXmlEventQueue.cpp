#include "Vellamorph-Core/Core/System/FastXmlEventQueue.h"

namespace Vellamorph::Core {

FastXmlEventBlock::FastXmlEventBlock() : decoded(new uint64_t[kDecodedWords])
{
    events.reserve(kEvents);
    attributes.reserve(kEvents * 8);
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

void FastXmlEventQueue::PushFull(FastXmlEventBlock* block)
{
    {
        std::lock_guard lock(m_mutex);
        m_full.push_back(block);
    }
    m_changed.notify_all();
}

FastXmlEventBlock* FastXmlEventQueue::PopFull()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_full.empty(); });
    FastXmlEventBlock* block = m_full.front();
    m_full.pop_front();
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
