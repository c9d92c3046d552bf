#pragma once
// The document's queue of offline render jobs, as the project file stores them: each item
// names what it renders (the document, a layer, a node or a resource to transcode), whether
// it is enabled, its target file, its export settings and the values it gives the render
// parameters. Nothing in the player executes it.
#include "Vellamorph-Core/Core/System/RefCounter.h"
#include "Vellamorph-FX/FXBase/Application/ExportVideoProfile.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Vellamorph::FXBase {

class Layer;
class Node;
class Resource;

class RenderQueueItem {
public:
    enum Kind : int32_t { kDocument = 0, kLayer = 1, kNode = 2, kTranscode = 3 };

    explicit RenderQueueItem(Kind itemKind) : kind(itemKind) {}
    ~RenderQueueItem();
    RenderQueueItem(const RenderQueueItem&) = delete;
    RenderQueueItem& operator=(const RenderQueueItem&) = delete;

    // Holds a reference on the resource.
    void SetResource(Resource* value);
    void AddExposedParameter(const std::string& id, const std::string& value)
    {
        exposedParameters.emplace_back(id, value);
    }

    Kind kind;
    bool enabled = true;
    std::u16string targetFilename;
    Layer* layer = nullptr;  // borrowed from the document
    Node* node = nullptr;    // borrowed from the document
    Resource* resource = nullptr;
    ExportVideoProfile profile;
    std::vector<std::pair<std::string, std::string>> exposedParameters;
};

class RenderQueue : public Core::RefCounter {
public:
    RenderQueue() = default;
    ~RenderQueue() override;
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // Takes ownership.
    void AddItem(RenderQueueItem* item) { items.push_back(item); }
    uint32_t GetNumItems() const { return static_cast<uint32_t>(items.size()); }
    RenderQueueItem* GetItem(uint32_t index) const { return index < items.size() ? items[index] : nullptr; }

    std::vector<RenderQueueItem*> items;
};

} // namespace Vellamorph::FXBase
