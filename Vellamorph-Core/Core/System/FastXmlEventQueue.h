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

// One recorded call: a start tag (name set) or a close (name null). The attributes and the
// decoded words of a block's start tags follow one another in the block's arrays, so an
// event keeps only how many it has of each.
struct FastXmlEvent {
    const char* name;
    const char* data;
    int32_t line;
    uint16_t count;        // attribute strings
    uint8_t closed;        // the tag's close came next, on the same line, and is not recorded apart
    uint8_t decodedWords;  // 8-byte words the client decoded ahead for the tag
};

struct FastXmlEventBlock {
    static constexpr uint32_t kEvents = 2048;
    // Room kept free for one tag's attributes (the scanner's most), written in place.
    static constexpr uint32_t kTagAttributes = 2048;
    static constexpr uint32_t kAttributes = kEvents * 8 + kTagAttributes;
    static constexpr uint32_t kMaxDecodedWords = 64;

    FastXmlEventBlock();
    void Clear();
    // Room for at least words more decoded words; the words already there are kept.
    uint64_t* ReserveDecoded(uint32_t words)
    {
        if (decodedCapacity - decodedUsed < words) [[unlikely]]
            GrowDecoded(words);
        return decoded.get() + decodedUsed;
    }
    void GrowDecoded(uint32_t words);

    std::unique_ptr<FastXmlEvent[]> events;
    std::unique_ptr<const char*[]> attributes;
    std::unique_ptr<uint64_t[]> decoded;
    uint32_t eventCount = 0;
    uint32_t attributeCount = 0;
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

    // An empty block, waiting while all blocks are in use (never once stopped). A waiting
    // scanner resumes when a quarter of the blocks are free again: woken once per few blocks
    // rather than once per block, while the replaying side still has most blocks in hand to
    // cover the time a busy machine takes to run the woken scanner.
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
    std::condition_variable m_emptyReady;
    std::condition_variable m_fullReady[kNumStages];
    bool m_emptyWaiting = false;
    bool m_fullWaiting[kNumStages] = {};
    std::vector<std::unique_ptr<FastXmlEventBlock>> m_blocks;
    std::vector<FastXmlEventBlock*> m_empty;
    std::deque<FastXmlEventBlock*> m_full[kNumStages];
    size_t m_maxBlocks;
    size_t m_refill;  // free blocks a waiting scanner waits for
    std::atomic<bool> m_stopped{false};  // set under the mutex, so waits see it
};

// Runs on the scanning thread as MyFastXml's sink: writes each call into the current block,
// the tag's attributes straight into the block's array. The first blocks are short, so the
// client can start while the scan is still young.
class FastXmlEventRecorder {
public:
    explicit FastXmlEventRecorder(FastXmlEventQueue& queue) : m_queue(queue) { Take(); }

    const char** Attributes() const { return m_attributes; }

    bool Element(const char* name, int32_t count, const char** /*attributes*/, const char* data, int32_t line)
    {
        if (m_queue.IsStopped())
            return false;
        FastXmlEvent& event = m_events[m_eventCount++];
        event.name = name;
        event.data = data;
        event.line = line;
        event.count = static_cast<uint16_t>(count);
        event.closed = 0;
        event.decodedWords = 0;
        m_attributes += count;
        if (m_eventCount >= m_eventLimit || m_attributes > m_attributesEnd)
            Pass();
        return true;
    }

    bool Close(int32_t line)
    {
        if (m_eventCount) {
            FastXmlEvent& previous = m_events[m_eventCount - 1];
            if (previous.name && !previous.closed && previous.line == line) {
                previous.closed = 1;
                return true;
            }
        }
        FastXmlEvent& event = m_events[m_eventCount++];
        event.name = nullptr;
        event.data = nullptr;
        event.line = line;
        event.count = 0;
        event.closed = 0;
        event.decodedWords = 0;
        if (m_eventCount >= m_eventLimit)
            Pass();
        return true;
    }

    // The scan's end: its result goes out with the last block.
    void Finish(bool ok, const char* error, int32_t line);

private:
    void Take();
    void Pass();

    FastXmlEventQueue& m_queue;
    FastXmlEventBlock* m_block = nullptr;
    FastXmlEvent* m_events = nullptr;
    uint32_t m_eventCount = 0;
    uint32_t m_eventLimit = 0;
    const char** m_attributes = nullptr;
    const char** m_attributesEnd = nullptr;  // past it, the block has no room for another tag
    uint32_t m_blocksTaken = 0;
};

} // namespace Vellamorph::Core
