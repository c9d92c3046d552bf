#include "Vellamorph-Core/Core/System/PipelinedFastXml.h"

#include "Vellamorph-Core/Core/System/FastXmlEventQueue.h"
#include "Vellamorph-Core/Core/System/MyFastXml.h"

#include <thread>

namespace Vellamorph::Core {

namespace {

constexpr uint32_t kDecodeRoom = FastXmlEventBlock::kMaxDecodedWords * 8;  // bytes offered per start tag

// Runs on the decoding thread: what the client works out ahead for each start tag of a block.
void DecodeBlock(FastXmlEventBlock& block, const FastXmlInterface& client)
{
    const char** attributes = block.attributes.get();
    FastXmlEvent* const end = block.events.get() + block.eventCount;
    for (FastXmlEvent* event = block.events.get(); event != end; ++event) {
        if (!event->name)
            continue;
        void* out = block.ReserveDecoded(FastXmlEventBlock::kMaxDecodedWords);
        const uint32_t bytes = client.DecodeAhead(event->name, event->count, attributes, out, kDecodeRoom);
        const uint32_t words = ((bytes > kDecodeRoom ? kDecodeRoom : bytes) + 7) / 8;
        event->decodedWords = static_cast<uint8_t>(words);
        block.decodedUsed += words;
        attributes += event->count;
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
    std::thread scanning([&queue, text] {
        MyFastXml scanner;
        FastXmlEventRecorder recorder(queue);
        const bool ok = scanner.Scan(text, recorder);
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
        if (!aborted) {
            const char** attributes = block->attributes.get();
            const uint64_t* decoded = block->decoded.get();
            const FastXmlEvent* const end = block->events.get() + block->eventCount;
            for (const FastXmlEvent* event = block->events.get(); event != end; ++event) {
                bool ok;
                if (event->name) {
                    callback->SetDecodedAhead(event->decodedWords ? decoded : nullptr);
                    ok = callback->ProcessElement(event->name, event->count, attributes, event->data, event->line);
                    attributes += event->count;
                    decoded += event->decodedWords;
                    if (ok && event->closed)
                        ok = callback->ProcessClose();
                } else {
                    ok = callback->ProcessClose();
                }
                if (!ok) [[unlikely]] {
                    aborted = true;
                    m_error = MyFastXml::kErrorAborted;
                    m_line = event->line;
                    queue.Stop();
                    break;
                }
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
