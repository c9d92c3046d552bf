#pragma once
// The streaming scanner on threads of its own: MyFastXml scans the text on one and records its
// calls in blocks, a second runs the client's DecodeAhead over each block, and the calling
// thread replays them to the client in order, so scanning and decoding overlap the client's
// work. The client gets the same calls, strings, lines and errors as from MyFastXml alone, all
// on the calling thread. Texts shorter than the threshold are scanned on the calling thread:
// threads are not worth starting for them.
#include "Vellamorph-Core/Core/System/FastXml.h"

#include <cstddef>
#include <cstdint>

namespace Vellamorph::Core {

class FastXmlEventQueue;

class PipelinedFastXml : public FastXml {
public:
    static constexpr size_t kDefaultThreshold = 256 * 1024;
    static constexpr size_t kMaxBlocks = 8;

    explicit PipelinedFastXml(size_t threshold = kDefaultThreshold);
    ~PipelinedFastXml() override;
    PipelinedFastXml(const PipelinedFastXml&) = delete;
    PipelinedFastXml& operator=(const PipelinedFastXml&) = delete;

    bool ProcessXml(char* text, size_t length, FastXmlInterface* callback) override;
    const char* GetError(int32_t& lineOut) override;

private:
    bool Replay(FastXmlEventQueue& queue, FastXmlInterface* callback);

    size_t m_threshold;
    const char* m_error = nullptr;
    int32_t m_line = 0;
};

} // namespace Vellamorph::Core
