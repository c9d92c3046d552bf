#pragma once
// Blocks of recorded scanner calls handed from the scanning thread to the thread that replays
// them. Blocks are reused, and at most a fixed number exist while the scan runs, so a fast
// scanner waits for a slow client instead of recording the whole text ahead.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace Vellamorph::Core {

// One recorded call: a start tag (name set) or a close (name null).
struct FastXmlEvent {
    const char* name = nullptr;
    const char* data = nullptr;
    uint32_t firstAttribute = 0;
    int32_t count = 0;
    int32_t line = 0;
    uint32_t decoded = 0;  // index in the block's decoded words
    uint32_t decodedSize = 0;
};

struct FastXmlEventBlock {
    static constexpr size_t kEvents = 2048;
    static constexpr size_t kDecodedWords = 16384;

    FastXmlEventBlock();
    void Clear();

    std::vector<FastXmlEvent> events;
    std::vector<const char*> attributes;
    std::unique_ptr<uint64_t[]> decoded;
    uint32_t decodedUsed = 0;
    // Set on the scan's last block: how the scan ended.
    bool last = false;
    bool ok = true;
    const char* error = nullptr;
    int32_t errorLine = 0;
};

class FastXmlEventQueue {
public:
    explicit FastXmlEventQueue(size_t maxBlocks);
    FastXmlEventQueue(const FastXmlEventQueue&) = delete;
    FastXmlEventQueue& operator=(const FastXmlEventQueue&) = delete;

    // Scanning side: an empty block, waiting while all blocks are in use (never once stopped).
    FastXmlEventBlock* AcquireEmpty();
    void PushFull(FastXmlEventBlock* block);
    // Replaying side: the next full block, waiting for it.
    FastXmlEventBlock* PopFull();
    void Recycle(FastXmlEventBlock* block);

    // The replaying side gave up: the scan should end soon and never wait again.
    void Stop();
    bool IsStopped() const { return m_stopped.load(std::memory_order_relaxed); }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<FastXmlEventBlock>> m_blocks;
    std::vector<FastXmlEventBlock*> m_empty;
    std::deque<FastXmlEventBlock*> m_full;
    size_t m_maxBlocks;
    std::atomic<bool> m_stopped{false};  // set under the mutex, so waits see it
};

} // namespace Vellamorph::Core
