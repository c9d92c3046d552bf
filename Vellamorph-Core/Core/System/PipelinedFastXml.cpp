#include "Vellamorph-Core/Core/System/PipelinedFastXml.h"

#include "Vellamorph-Core/Core/System/FastXmlEventQueue.h"
#include "Vellamorph-Core/Core/System/MyFastXml.h"

#include <thread>

namespace Vellamorph::Core {

namespace {

constexpr uint32_t kDecodeRoom = 512;  // bytes offered to DecodeAhead per start tag

// Runs on the scanning thread: records each call of the scanner into the current block.
class EventRecorder : public FastXmlInterface {
public:
    EventRecorder(FastXmlEventQueue& queue, const MyFastXml& scanner)
        : m_queue(queue), m_scanner(scanner), m_block(queue.AcquireEmpty())
    {
    }

    bool ProcessElement(const char* name, int32_t count, const char** attributes, const char* data,
                        int32_t line) override
    {
        if (m_queue.IsStopped())
            return false;
        FastXmlEvent event;
        event.name = name;
        event.data = data;
        event.count = count;
        event.line = line;
        event.firstAttribute = static_cast<uint32_t>(m_block->attributes.size());
        m_block->attributes.insert(m_block->attributes.end(), attributes, attributes + count);
        return Append(event);
    }

    bool ProcessClose() override
    {
        FastXmlEvent event;
        event.line = m_scanner.GetLine();
        return Append(event);
    }

    // The scan's end: its result goes out with the last block.
    void Finish(bool ok, const char* error, int32_t line)
    {
        m_block->last = true;
        m_block->ok = ok;
        m_block->error = error;
        m_block->errorLine = line;
        m_queue.PushFull(FastXmlEventQueue::kScanned, m_block);
        m_block = nullptr;
    }

private:
    bool Append(const FastXmlEvent& event)
    {
        m_block->events.push_back(event);
        if (m_block->events.size() >= FastXmlEventBlock::kEvents) {
            m_queue.PushFull(FastXmlEventQueue::kScanned, m_block);
            m_block = m_queue.AcquireEmpty();
        }
        return true;
    }

    FastXmlEventQueue& m_queue;
    const MyFastXml& m_scanner;
    FastXmlEventBlock* m_block;
};

// Runs on the decoding thread: what the client works out ahead for each start tag of a block.
void DecodeBlock(FastXmlEventBlock& block, const FastXmlInterface& client)
{
    for (FastXmlEvent& event : block.events) {
        if (!event.name)
            continue;
        void* out = block.ReserveDecoded(kDecodeRoom / 8);
        const uint32_t bytes =
            client.DecodeAhead(event.name, event.count, block.attributes.data() + event.firstAttribute, out, kDecodeRoom);
        event.decoded = block.decodedUsed;
        event.decodedSize = bytes > kDecodeRoom ? kDecodeRoom : bytes;
        block.decodedUsed += (event.decodedSize + 7) / 8;
    }
}

} // namespace

PipelinedFastXml::PipelinedFastXml(size_t threshold) : m_threshold(threshold) {}

PipelinedFastXml::~PipelinedFastXml() = default;

const char* PipelinedFastXml::GetError(int32_t& lineOut)
{
    const char* message = m_error;
    m_error = nullptr;
    lineOut = m_line;
    return message;
}

bool PipelinedFastXml::ProcessXml(char* text, size_t length, FastXmlInterface* callback)
{
    m_error = nullptr;
    m_line = 0;
    if (!callback || !text || length < m_threshold) {
        MyFastXml scanner;
        const bool ok = scanner.ProcessXml(text, length, callback);
        m_error = scanner.GetError(m_line);
        return ok;
    }
    FastXmlEventQueue queue(kMaxBlocks);
    std::thread scanning([&queue, text, length] {
        MyFastXml scanner;
        EventRecorder recorder(queue, scanner);
        const bool ok = scanner.ProcessXml(text, length, &recorder);
        int32_t line = 0;
        const char* error = scanner.GetError(line);
        recorder.Finish(ok, error, line);
    });
    std::thread decoding([&queue, callback] {
        for (;;) {
            FastXmlEventBlock* block = queue.PopFull(FastXmlEventQueue::kScanned);
            if (!queue.IsStopped())
                DecodeBlock(*block, *callback);
            const bool last = block->last;
            queue.PushFull(FastXmlEventQueue::kDecoded, block);
            if (last)
                return;
        }
    });
    bool ok = false;
    try {
        ok = Replay(queue, callback);
    } catch (...) {
        // The other threads must not outlive the text: stop them and let them finish first.
        queue.Stop();
        for (FastXmlEventBlock* block = queue.PopFull(FastXmlEventQueue::kDecoded); !block->last;
             block = queue.PopFull(FastXmlEventQueue::kDecoded))
            queue.Recycle(block);
        scanning.join();
        decoding.join();
        throw;
    }
    scanning.join();
    decoding.join();
    return ok;
}

// Feeds the recorded calls to the client until the last block; after the client says stop,
// the remaining blocks are only drained so the other threads can end.
bool PipelinedFastXml::Replay(FastXmlEventQueue& queue, FastXmlInterface* callback)
{
    bool aborted = false;
    for (;;) {
        FastXmlEventBlock* block = queue.PopFull(FastXmlEventQueue::kDecoded);
        for (const FastXmlEvent& event : block->events) {
            if (aborted)
                break;
            bool ok;
            if (event.name) {
                callback->SetDecodedAhead(event.decodedSize ? block->decoded.get() + event.decoded : nullptr);
                ok = callback->ProcessElement(event.name, event.count, block->attributes.data() + event.firstAttribute,
                                              event.data, event.line);
            } else {
                ok = callback->ProcessClose();
            }
            if (!ok) {
                aborted = true;
                m_error = MyFastXml::kErrorAborted;
                m_line = event.line;
                queue.Stop();
            }
        }
        const bool last = block->last;
        const bool scanOk = block->ok;
        if (last && !aborted) {
            m_error = block->error;
            m_line = block->errorLine;
        }
        queue.Recycle(block);
        if (last)
            return !aborted && scanOk;
    }
}

} // namespace Vellamorph::Core
