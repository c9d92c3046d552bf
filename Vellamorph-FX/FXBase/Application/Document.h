#pragma once
// The document as the node and property model reads it: the current document, its time
// base (ticks per second) and Art-Net global offset, and its resource manager. This is the
// minimum the property code needs; the document itself (scenes, layers, loading) grows here.
// A new document makes itself current; destroying the current one leaves none.
#include "Vellamorph-FX/FXBase/Application/DocumentSelection.h"

#include <cstdint>
#include <vector>

namespace Vellamorph::FXBase {

class FactoryManager;
class Node;
class ResourceManager;
class Scene;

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

    uint32_t GetNumScenes() const { return static_cast<uint32_t>(scenes.size()); }
    Scene* GetScene(uint32_t index) const;
    bool IsNodeSelected(const Node* node) const { return selection.ContainsNode(node); }

    int32_t artnetGlobalOffset = 0;
    int32_t timelineFps = 30;
    ResourceManager* resourceManager = nullptr;  // not owned here
    FactoryManager* factoryManager = nullptr;    // not owned here
    std::vector<Scene*> scenes;                  // not owned here
    DocumentSelection selection;
    bool selectionChanged = false;

private:
    int32_t m_timeBase = kDefaultTimeBase;
};

} // namespace Vellamorph::FXBase
