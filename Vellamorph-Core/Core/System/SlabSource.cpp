#include "Vellamorph-Core/Core/System/SlabSource.h"

#include <new>
#include <system_error>
#include <utility>

namespace Vellamorph::Core {

using Platform::AlignedMapping;

SlabSource::SlabSource(bool prepareAhead) : m_prepareAhead(prepareAhead)
{
}

SlabSource::~SlabSource()
{
    if (!m_helper.joinable())
        return;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_helper.join();
}

SlabSource& SlabSource::Shared()
{
    alignas(SlabSource) static unsigned char storage[sizeof(SlabSource)];
    static SlabSource* const source = ::new (storage) SlabSource(true);
    return *source;
}

void SlabSource::LinkWithRoom(Chunk& chunk)
{
    chunk.prevWithRoom = nullptr;
    chunk.nextWithRoom = m_withRoom;
    if (m_withRoom)
        m_withRoom->prevWithRoom = &chunk;
    m_withRoom = &chunk;
    chunk.hasRoom = true;
}

void SlabSource::UnlinkWithRoom(Chunk& chunk)
{
    if (chunk.prevWithRoom)
        chunk.prevWithRoom->nextWithRoom = chunk.nextWithRoom;
    else
        m_withRoom = chunk.nextWithRoom;
    if (chunk.nextWithRoom)
        chunk.nextWithRoom->prevWithRoom = chunk.prevWithRoom;
    chunk.prevWithRoom = chunk.nextWithRoom = nullptr;
    chunk.hasRoom = false;
}

SlabSource::Chunk& SlabSource::AddChunk()
{
    // Under the lock, so two threads needing a slab at once do not both map a chunk.
    AlignedMapping mapping;
    if (m_preparedCount)
        mapping = std::move(m_prepared[--m_preparedCount]);
    else
        mapping = AlignedMapping(kChunkBytes, AlignedMapping::Pages::kSystemDefault);
    if (!mapping)
        throw std::bad_alloc();
    if (m_prepareAhead && m_chunks.size() >= kChunksBeforePreparing)
        AskToPrepare();
    const auto start = reinterpret_cast<uintptr_t>(mapping.get());
    Chunk& chunk = m_chunks.try_emplace(start).first->second;
    chunk.mapping = std::move(mapping);
    LinkWithRoom(chunk);
    return chunk;
}

void SlabSource::AskToPrepare()
{
    m_wanted = true;
    if (m_helper.joinable()) {
        m_wake.notify_one();
        return;
    }
    if (m_helperFailed)
        return;
    try {
        m_helper = std::thread([this] { PrepareLoop(); });
    } catch (const std::system_error&) {
        // Without a helper the chunks fault in where they are used, as they would anyway.
        m_helperFailed = true;
    }
}

void SlabSource::PrepareLoop()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || m_wanted; });
        if (m_stop)
            return;
        if (m_preparedCount == kChunksPreparedAhead) {
            m_wanted = false;
            continue;
        }
        lock.unlock();
        AlignedMapping mapping(kChunkBytes, AlignedMapping::Pages::kSystemDefault);
        mapping.FaultIn();
        lock.lock();
        if (!mapping) {
            m_wanted = false;  // out of memory: the next chunk asked for will tell
            continue;
        }
        if (m_preparedCount < kChunksPreparedAhead)
            m_prepared[m_preparedCount++] = std::move(mapping);
    }
}

void* SlabSource::Take()
{
    std::lock_guard<std::mutex> guard(m_mutex);
    Chunk& chunk = m_withRoom ? *m_withRoom : AddChunk();
    void* slab;
    if (FreeSlab* f = chunk.free) {
        chunk.free = f->next;
        slab = f;
    } else {
        slab = chunk.mapping.get() + size_t{chunk.carved} * kSlabBytes;
        ++chunk.carved;
    }
    ++m_slabsOut;
    if (++chunk.out == kSlabsPerChunk)
        UnlinkWithRoom(chunk);
    return slab;
}

void SlabSource::Give(void* slab)
{
    if (!slab)
        return;
    // Unmapped once the lock is let go.
    AlignedMapping dropped;
    std::lock_guard<std::mutex> guard(m_mutex);
    const auto start = reinterpret_cast<uintptr_t>(slab) & ~(uintptr_t{kChunkBytes} - 1);
    const auto it = m_chunks.find(start);
    if (it == m_chunks.end())
        return;
    Chunk& chunk = it->second;
    --m_slabsOut;
    if (--chunk.out == 0) {
        if (chunk.hasRoom)
            UnlinkWithRoom(chunk);
        dropped = std::move(chunk.mapping);
        m_chunks.erase(it);
        return;
    }
    auto* f = static_cast<FreeSlab*>(slab);
    f->next = chunk.free;
    chunk.free = f;
    if (!chunk.hasRoom)
        LinkWithRoom(chunk);
}

size_t SlabSource::GetChunkCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_chunks.size();
}

size_t SlabSource::GetSlabsOut() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_slabsOut;
}

size_t SlabSource::GetPreparedChunkCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_preparedCount;
}

} // namespace Vellamorph::Core
