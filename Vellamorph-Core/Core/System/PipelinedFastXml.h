#pragma once
// The streaming scanner on threads of its own: MyFastXml scans the text on one and records its
// calls in blocks, a second runs the client's DecodeAhead over each block, and the calling
// thread replays them to the client in order, so scanning and decoding overlap the client's
// work. The client gets the same calls, strings, lines and errors as from MyFastXml alone, all
// on the calling thread. Texts shorter than the threshold are scanned on the calling thread:
// threads are not worth starting for them, and neither are they when a thread cannot be had.
// ProcessCopy scans a copy of a read-only text; large texts are copied on the scanning thread
// a piece ahead of the scan, so the calling thread neither copies nor waits for the copy.
#include "Vellamorph-Core/Core/System/FastXml.h"
#include "Vellamorph-Core/Core/System/MyFastXml.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

namespace Vellamorph::Core {

class FastXmlEventQueue;
struct FastXmlEventBlock;

class PipelinedFastXml : public FastXml {
public:
    static constexpr size_t kDefaultThreshold = 256 * 1024;
    static constexpr size_t kMaxBlocks = 8;
    // Zero bytes ProcessCopy writes after the copy.
    static constexpr size_t kPadding = MyFastXml::kPadding;

    explicit PipelinedFastXml(size_t threshold = kDefaultThreshold);
    ~PipelinedFastXml() override;
    PipelinedFastXml(const PipelinedFastXml&) = delete;
    PipelinedFastXml& operator=(const PipelinedFastXml&) = delete;

    bool ProcessXml(char* text, size_t length, FastXmlInterface* callback) override;
    // ProcessXml over a copy of source (length bytes, never written) made into text, which has
    // room for length + kPadding bytes; the strings passed point into text.
    bool ProcessCopy(const char* source, size_t length, char* text, FastXmlInterface* callback);
    const char* GetError(int32_t& lineOut) override;

protected:
    // Starts a helper thread; false when none can be had.
    virtual bool StartThread(std::thread& thread, std::function<void()> run);

private:
    bool ScanHere(char* text, FastXmlInterface* callback);
    template <class Scan>
    bool ScanThreaded(const Scan& scan, FastXmlInterface* callback, bool& ok);
    bool Replay(FastXmlEventQueue& queue, FastXmlInterface* callback, FastXmlEventBlock*& inHand);

    size_t m_threshold;
    const char* m_error = nullptr;
    int32_t m_line = 0;
};

} // namespace Vellamorph::Core
