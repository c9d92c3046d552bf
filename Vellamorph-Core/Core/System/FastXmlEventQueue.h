#pragma once
// Blocks of recorded scanner calls handed on between the threads of a pipelined scan: the
// scanning thread fills them, the decoding thread adds what the client decodes ahead, the
// replaying thread hands them to the client. Blocks are reused, and at most a fixed number
// exist while the scan runs, so a fast stage waits for a slow one instead of running ahead
// through the whole text.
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

    FastXmlEventBlock();
    void Clear();
    // Room for at least words more decoded words; the words already there are kept.
    uint64_t* ReserveDecoded(uint32_t words);

    std::vector<FastXmlEvent> events;
    std::vector<const char*> attributes;
    std::unique_ptr<uint64_t[]> decoded;
    uint32_t decodedCapacity = 0;  // words
    uint32_t decodedUsed = 0;
    // Set on the scan's last block: how the scan ended.
    bool last = false;
    bool ok = true;
    const char* error = nullptr;
    int32_t errorLine = 0;
};

class FastXmlEventQueue {
public:
    enum Stage : uint32_t { kScanned = 0, kDecoded = 1, kNumStages = 2 };

    explicit FastXmlEventQueue(size_t maxBlocks);
    FastXmlEventQueue(const FastXmlEventQueue&) = delete;
    FastXmlEventQueue& operator=(const FastXmlEventQueue&) = delete;

    // An empty block, waiting while all blocks are in use (never once stopped).
    FastXmlEventBlock* AcquireEmpty();
    // Blocks pass the stages in the order they were pushed.
    void PushFull(Stage stage, FastXmlEventBlock* block);
    // The next block that finished the stage, waiting for it.
    FastXmlEventBlock* PopFull(Stage stage);
    void Recycle(FastXmlEventBlock* block);

    // The replaying side gave up: the scan should end soon and never wait again.
    void Stop();
    bool IsStopped() const { return m_stopped.load(std::memory_order_relaxed); }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<FastXmlEventBlock>> m_blocks;
    std::vector<FastXmlEventBlock*> m_empty;
    std::deque<FastXmlEventBlock*> m_full[kNumStages];
    size_t m_maxBlocks;
    std::atomic<bool> m_stopped{false};  // set under the mutex, so waits see it
};

} // namespace Vellamorph::Core
