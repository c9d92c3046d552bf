#pragma once
// The document as the node and property model reads it: the current document, its time
// base (ticks per second) and Art-Net global offset, and its resource manager. This is the
// minimum the property code needs; the document itself (scenes, layers, loading) grows here.
// A new document makes itself current; destroying the current one leaves none.
#include <cstdint>

namespace Vellamorph::FXBase {

class ResourceManager;

class Document {
public:
    static constexpr int32_t kDefaultTimeBase = 6000;
    // What callers use when no document is current.
    static constexpr int32_t kFallbackTimeBase = 100;

    Document();
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    static Document* GetCurrent();
    static void SetCurrent(Document* document);
    static int32_t GetCurrentTimeBase();
    static int32_t GetCurrentArtnetOffset();

    int32_t GetTimeBase() const { return m_timeBase; }
    // A time base read from a file: 0 becomes 100, a negative one is refused (false).
    bool SetTimeBase(int32_t ticksPerSecond);

    int32_t artnetGlobalOffset = 0;
    ResourceManager* resourceManager = nullptr;  // not owned here

private:
    int32_t m_timeBase = kDefaultTimeBase;
};

} // namespace Vellamorph::FXBase
