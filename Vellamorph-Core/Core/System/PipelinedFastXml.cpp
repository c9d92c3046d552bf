#include "Vellamorph-Core/Core/System/PipelinedFastXml.h"

#include "Vellamorph-Core/Core/System/FastXmlEventQueue.h"
#include "Vellamorph-Core/Core/System/MyFastXml.h"

#include <cstring>
#include <system_error>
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

bool PipelinedFastXml::StartThread(std::thread& thread, std::function<void()> run)
{
    try {
        thread = std::thread(std::move(run));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool PipelinedFastXml::ScanHere(char* text, FastXmlInterface* callback)
{
    MyFastXml scanner;
    const bool ok = scanner.ProcessXml(text, 0, callback);
    m_error = scanner.GetError(m_line);
    return ok;
}

// False when the threads could not be started; the text is then as it was.
template <class Scan>
bool PipelinedFastXml::ScanThreaded(const Scan& scan, FastXmlInterface* callback, bool& ok)
{
    FastXmlEventQueue queue(kMaxBlocks);
    std::thread decoding;
    std::thread scanning;
    // The decoder first: it reads nothing until the scanner hands it a block.
    const bool decoderStarted = StartThread(decoding, [&queue, callback] {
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
    if (!decoderStarted)
        return false;
    const bool scannerStarted = StartThread(scanning, [&queue, &scan] {
        MyFastXml scanner;
        FastXmlEventRecorder recorder(queue);
        const bool scanned = scan(scanner, recorder);
        int32_t line = 0;
        const char* error = scanner.GetError(line);
        recorder.Finish(scanned, error, line);
    });
    if (!scannerStarted) {
        // An empty last block ends the decoder.
        FastXmlEventBlock* block = queue.AcquireEmpty();
        block->last = true;
        queue.PushFull(FastXmlEventQueue::kScanned, block);
        queue.Recycle(queue.PopFull(FastXmlEventQueue::kDecoded));
        decoding.join();
        return false;
    }
    FastXmlEventBlock* inHand = nullptr;
    try {
        ok = Replay(queue, callback, inHand);
    } catch (...) {
        // The other threads must not outlive the text: stop them and let them finish first
        // (unless the block the client threw on was the last one).
        queue.Stop();
        if (!inHand || !inHand->last) {
            for (FastXmlEventBlock* block = queue.PopFull(FastXmlEventQueue::kDecoded); !block->last;
                 block = queue.PopFull(FastXmlEventQueue::kDecoded))
                queue.Recycle(block);
        }
        scanning.join();
        decoding.join();
        throw;
    }
    scanning.join();
    decoding.join();
    return true;
}

bool PipelinedFastXml::ProcessXml(char* text, size_t length, FastXmlInterface* callback)
{
    m_error = nullptr;
    m_line = 0;
    bool ok = false;
    if (callback && text && length >= m_threshold &&
        ScanThreaded(
            [text](MyFastXml& scanner, FastXmlEventRecorder& recorder) { return scanner.Scan(text, recorder); },
            callback, ok))
        return ok;
    return ScanHere(text, callback);
}

bool PipelinedFastXml::ProcessCopy(const char* source, size_t length, char* text, FastXmlInterface* callback)
{
    m_error = nullptr;
    m_line = 0;
    bool ok = false;
    if (callback && source && text && length >= m_threshold &&
        ScanThreaded(
            [source, length, text](MyFastXml& scanner, FastXmlEventRecorder& recorder) {
                return scanner.ScanCopy(source, length, text, recorder);
            },
            callback, ok))
        return ok;
    if (!source)
        return ScanHere(nullptr, callback);
    if (text) {
        std::memcpy(text, source, length);
        std::memset(text + length, 0, MyFastXml::kPadding);
    }
    return ScanHere(text, callback);
}

// Feeds the recorded calls to the client until the last block; after the client says stop,
// the remaining blocks are only drained so the other threads can end. inHand is the block
// being fed, for a client that throws.
bool PipelinedFastXml::Replay(FastXmlEventQueue& queue, FastXmlInterface* callback, FastXmlEventBlock*& inHand)
{
    bool aborted = false;
    for (;;) {
        FastXmlEventBlock* block = queue.PopFull(FastXmlEventQueue::kDecoded);
        inHand = block;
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
