#pragma once
// One top-level division of a document: its layers in order (one reference each), a name,
// a process-unique id and a progress flag. Every frame the current scene admits the layers
// that take part (in range, not excluded by solo, and for the passes visible), makes the
// times layer-local and hands them the update, render and extra passes and the events.
#include "Vellamorph-Core/Core/System/RefCounter.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNode.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Vellamorph::Core {
class SoundStream;
}

namespace Vellamorph::FXBase {

class Document;
class DocumentLoadContext;
class Event;
class GlobalNodes;
class Layer;
class Node;
class SaveContext;
struct RenderContext;
struct UpdateRecord;

class Scene : public Core::RefCounter, public TreeNode {
public:
    static constexpr const char* kPlayAudioClassId = "8B4DFFEE-2744-4B60-B682-2B03CD3CCE4E";
    static constexpr const char* kCaptureSoundClassId = "E20618B8-9978-4A0B-8FA7-5CB4194EE463";

    Scene();
    ~Scene() override;

    virtual void Update(UpdateRecord& record);
    virtual void Render(RenderContext& context);
    virtual void ExtraPass(UpdateRecord& record);

    int32_t GetTreeNodeType() const override { return kScene; }
    void Accept(TreeNodeIterator* iterator) override;

    void Clear();
    void SetName(const std::string& text);
    void SetDocument(Document* owner) { document = owner; }
    Document* GetDocument() const { return document; }
    void SetProgress(bool on) { progress = on; }
    void SetId(int32_t value) { id = value; }
    int32_t GetId() const { return id; }

    uint32_t GetNumLayers() const { return static_cast<uint32_t>(layers.size()); }
    Layer* GetLayer(uint32_t index) const;
    std::vector<std::string> GetLayerGuids() const;
    Layer* FindLayerByGuid(const std::string& guid) const;
    int32_t GetStart() const;
    int32_t GetEnd() const;

    // Takes over the caller's reference.
    bool AddLayer(Layer* layer);
    // The scene's reference passes to the caller.
    bool RemoveLayer(Layer* layer);
    bool DeleteLayer(Layer* layer);
    bool SwapLayers(Layer* a, Layer* b);
    bool MoveLayer(Layer* layer, Layer* target, bool before);
    // Refused (false, nothing changes) unless the list names every layer exactly once.
    bool ReorderLayers(const std::vector<std::string>& guids);
    void RebuildLayerGuidMap();
    Scene* Duplicate(uint32_t flags) const;

    bool SendEvent(Event* event);
    void CollectAudioSources(UpdateRecord& record);
    void CollectNodes(std::vector<Node*>& out) const;
    void CollectActiveNodes(double time, std::vector<Node*>& out) const;
    bool AskLayersAtTime(double time) const;
    void SyncGlobalNodes() {}

    bool SaveXml(SaveContext* context) const;
    bool SaveLayerXml(SaveContext* context, Layer* layer) const;
    bool LoadXml(DocumentLoadContext* context);

    static int32_t GetIdCounter();
    static void SetIdCounter(int32_t value);
    // A loaded id: the counter moves past it so later scenes never reuse it.
    static void NoteLoadedId(int32_t value);

    std::string name;
    Document* document = nullptr;
    std::vector<Layer*> layers;
    bool progress = false;
    int32_t id = 0;
    std::vector<std::pair<Core::SoundStream*, Node*>> audioSources;
    // Made with the scene; a cleared scene has none.
    GlobalNodes* globalNodes = nullptr;

private:
    bool IsInDocument() const;
    bool AnySolo() const;
    bool WriteStartTag(SaveContext* context) const;

    std::map<std::string, Layer*> m_layerGuidMap;
};

} // namespace Vellamorph::FXBase
