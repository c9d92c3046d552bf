#include "Vellamorph-Core/Core/System/FastXmlEventQueue.h"

#include <algorithm>
#include <cstring>

namespace Vellamorph::Core {

static_assert(sizeof(FastXmlEvent) == 24, "events are packed: the replaying thread reads every byte of them");

namespace {

// Words most blocks of a project script need, so that decoding seldom grows the area.
constexpr uint32_t kInitialDecodedWords = FastXmlEventBlock::kEvents * 8;
// The first block's events; each next block doubles it up to the full size.
constexpr uint32_t kFirstBlockEvents = 64;

} // namespace

// The arrays are left unset: every slot is written before it is read.
FastXmlEventBlock::FastXmlEventBlock()
    : events(new FastXmlEvent[kEvents]), attributes(new const char*[kAttributes])
{
}

void FastXmlEventBlock::GrowDecoded(uint32_t words)
{
    const uint32_t capacity = std::max(decodedCapacity * 2, decodedUsed + std::max(words, kInitialDecodedWords));
    std::unique_ptr<uint64_t[]> grown(new uint64_t[capacity]);
    if (decodedUsed)
        std::memcpy(grown.get(), decoded.get(), decodedUsed * sizeof(uint64_t));
    decoded = std::move(grown);
    decodedCapacity = capacity;
}

void FastXmlEventBlock::Clear()
{
    eventCount = 0;
    attributeCount = 0;
    decodedUsed = 0;
    last = false;
    ok = true;
    error = nullptr;
    errorLine = 0;
}

FastXmlEventQueue::FastXmlEventQueue(size_t maxBlocks)
    : m_maxBlocks(maxBlocks < 2 ? 2 : maxBlocks), m_refill(std::max<size_t>(1, m_maxBlocks / 4))
{
    m_blocks.reserve(m_maxBlocks);
    m_empty.reserve(m_maxBlocks);
}

FastXmlEventBlock* FastXmlEventQueue::AcquireEmpty()
{
    std::unique_lock lock(m_mutex);
    if (m_empty.empty() && m_blocks.size() >= m_maxBlocks && !m_stopped) {
        m_emptyWaiting = true;
        m_emptyReady.wait(lock, [this] { return m_stopped || m_empty.size() >= m_refill; });
        m_emptyWaiting = false;
    }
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
    bool wake;
    {
        std::lock_guard lock(m_mutex);
        m_full[stage].push_back(block);
        wake = m_fullWaiting[stage];
    }
    if (wake)
        m_fullReady[stage].notify_one();
}

FastXmlEventBlock* FastXmlEventQueue::PopFull(Stage stage)
{
    std::unique_lock lock(m_mutex);
    std::deque<FastXmlEventBlock*>& full = m_full[stage];
    if (full.empty()) {
        m_fullWaiting[stage] = true;
        m_fullReady[stage].wait(lock, [&full] { return !full.empty(); });
        m_fullWaiting[stage] = false;
    }
    FastXmlEventBlock* block = full.front();
    full.pop_front();
    return block;
}

void FastXmlEventQueue::Recycle(FastXmlEventBlock* block)
{
    block->Clear();
    bool wake;
    {
        std::lock_guard lock(m_mutex);
        m_empty.push_back(block);
        wake = m_emptyWaiting && m_empty.size() >= m_refill;
    }
    if (wake)
        m_emptyReady.notify_one();
}

void FastXmlEventQueue::Stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_emptyReady.notify_all();
}

void FastXmlEventRecorder::Take()
{
    m_block = m_queue.AcquireEmpty();
    m_events = m_block->events.get();
    m_eventCount = 0;
    m_eventLimit = m_blocksTaken < 6 ? kFirstBlockEvents << m_blocksTaken : FastXmlEventBlock::kEvents;
    ++m_blocksTaken;
    m_attributes = m_block->attributes.get();
    m_attributesEnd = m_attributes + (FastXmlEventBlock::kAttributes - FastXmlEventBlock::kTagAttributes);
}

void FastXmlEventRecorder::Pass()
{
    m_block->eventCount = m_eventCount;
    m_block->attributeCount = static_cast<uint32_t>(m_attributes - m_block->attributes.get());
    m_queue.PushFull(FastXmlEventQueue::kScanned, m_block);
    Take();
}

void FastXmlEventRecorder::Finish(bool ok, const char* error, int32_t line)
{
    m_block->eventCount = m_eventCount;
    m_block->attributeCount = static_cast<uint32_t>(m_attributes - m_block->attributes.get());
    m_block->last = true;
    m_block->ok = ok;
    m_block->error = error;
    m_block->errorLine = line;
    m_queue.PushFull(FastXmlEventQueue::kScanned, m_block);
    m_block = nullptr;
}

} // namespace Vellamorph::Core
