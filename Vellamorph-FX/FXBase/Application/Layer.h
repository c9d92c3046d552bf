#pragma once
// One composition of a scene: its top-level nodes in order (one reference each), its own
// time segments in document ticks, visibility, solo and colour, its display groups and cue
// points, and lookups of any of its nodes by GUID, name or engine node, built on first use
// after a change. Every frame it marks its nodes in or out of range, updates and renders
// them, and hands events to them in node-local time.
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"
#include "Vellamorph-FX/FXBase/Application/Time.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNode.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

namespace Vellamorph::Scenegraph {
class BaseNode;
}

namespace Vellamorph::FXBase {

class CuePointManager;
class DocumentLoadContext;
class DisplayGroup;
class Event;
class LayerChangeEvent;
class Node;
class SaveContext;
class Scene;
struct RenderContext;
struct UpdateRecord;

// Implemented by the node that shows another layer inside this one (a precomposition).
class PrecompSource {
public:
    virtual Layer* GetPrecompLayer() = 0;

protected:
    ~PrecompSource() = default;
};

class Layer : public Core::RefCounter, public TreeNode {
public:
    static constexpr int32_t kDefaultColour = 0x878582;
    static constexpr const char* kExposedExportClassId = "90461134-0868-4F59-8ED0-36D0626EEEC7";
    static constexpr const char* kPrecompClassId = "E4738999-087C-43A2-A2AD-F34AF2C1277A";

    struct NodeGraphView {
        int32_t scale = 100;
        float offset[2] = {0.0f, 0.0f};
        float origin[2] = {0.0f, 0.0f};
    };

    Layer();
    ~Layer() override;

    // ---- frame passes ----
    virtual void Update(UpdateRecord& record);
    virtual void Render(RenderContext& context);
    virtual void ExtraPass(UpdateRecord& /*record*/) {}

    int32_t GetTreeNodeType() const override { return kLayer; }
    void Accept(TreeNodeIterator* iterator) override;

    void Clear();

    // ---- plain state ----
    void SetName(const std::string& text) { name = text; }
    void SetScene(Scene* owner) { scene = owner; }
    Scene* GetScene() const { return scene; }
    void SetExpanded(bool on) { expanded = on; }
    bool ToggleExpanded() { return expanded = !expanded; }
    void SetVisible(bool on) { visible = on; }
    bool ToggleVisible() { return visible = !visible; }
    void SetSolo(bool on) { solo = on; }
    bool ToggleSolo() { return solo = !solo; }
    const std::string& GetPreviewNodeGuid() const { return previewNodeGuid; }
    void SetPreviewNodeGuid(const std::string& text);
    void SetGuid(const std::string& text);
    void GenerateNewGuid();
    void SetScratchRender(bool /*enabled*/) {}

    // ---- nodes ----
    uint32_t GetNumNodes() const { return static_cast<uint32_t>(m_nodes.size()); }
    Node* GetNode(uint32_t index) const;
    bool AddNode(Node* node);
    bool RemoveNode(Node* node, bool removeLinks, bool detachEmbedding);
    bool DeleteNode(Node* node);
    bool DeleteNodeKeepingLinks(Node* node);
    bool MoveNode(Node* node, Node* target, bool before);
    void CollectNodes(std::vector<Node*>& out) const;
    void CollectActiveNodes(double time, std::vector<Node*>& out) const;
    bool AskNodesAtTime(double time) const;
    uint32_t CountUnembeddedNodes() const;
    Node* GetRootNode() const;
    Node* FindNodeByGuid(const std::string& guidText);
    Node* FindNodeByName(const std::string& nodeName);
    Node* FindNodeByEngineNode(const Scenegraph::BaseNode* engineNode);
    Node* FindExposedExportNode() const;
    void InvalidateLookups();
    // The node code's name for InvalidateLookups.
    void InvalidateNodeCaches() { InvalidateLookups(); }
    void RebuildHierarchy(bool flag, bool sendEvent);
    const std::vector<Node*>& GetEngineNodeList() const { return m_engineNodeList; }
    // Resets the nodes (outside the exclusion list) whose values changed since the last
    // frame; true when it reset any.
    bool ResetChangedNodes(LayerChangeEvent* event = nullptr, const std::vector<Node*>* exclude = nullptr);

    // ---- events ----
    bool SendEvent(Event* event);

    // ---- display groups and cue points ----
    bool AddDisplayGroup(DisplayGroup* group);
    bool RemoveDisplayGroup(DisplayGroup* group);
    DisplayGroup* FindDisplayGroup(int32_t key) const;
    uint32_t GetNumDisplayGroups() const { return displayGroups.count; }
    CuePointManager* GetCuePointManager() const { return cuePointManager; }

    // ---- global nodes, preview, refinement ----
    void SetUseGlobalNodes(bool on);
    bool ClearViewportPreview(const std::vector<Node*>* keep, LayerChangeEvent* changes);
    bool NeedsRefinement();
    int32_t GetMaxRefinementLevel();
    int32_t GetCurrentRefinementLevel();

    // ---- upgrades of layers of old projects (build: the project's build text) ----
    // The upgrade code comes with the layer-copy code; until then layers stay as read.
    void UpgradeGroups(const std::string& /*build*/) {}
    void UpgradeRenderSettings(const std::string& /*build*/) {}

    // ---- the project file ----
    bool SaveXml(SaveContext* context) const;
    bool LoadXml(DocumentLoadContext* context);

    // ---- members ----
    std::string name;
    std::string guid;
    bool expanded = false;
    Time time;
    bool visible = true;
    bool solo = false;
    bool useGlobalNodes = false;
    bool live = false;
    Scene* scene = nullptr;
    int32_t colour = kDefaultColour;
    double lastUpdateTime = 0.0;
    CuePointManager* cuePointManager = nullptr;
    Core::Array<DisplayGroup*> displayGroups;
    NodeGraphView nodeGraphView;
    Node* globalNodesInstance = nullptr;
    std::string previewNodeGuid;
    double renderTime = 0.0;  // ticks, written by the root after each render

private:
    // The precomposed layers this layer shows: visible top-level precomposition nodes
    // that have a layer.
    std::vector<Layer*> GetPrecomposedLayers() const;
    // CollectNodes without a visited set; false (out partly filled) when the lists do not
    // form a plain tree from parentless top-level nodes.
    bool CollectTreeFast(std::vector<Node*>& out) const;
    bool NeedsRefinement(std::unordered_set<const Layer*>& chain);
    int32_t GetRefinementLevel(const char* propertyName, std::unordered_set<const Layer*>& chain);
    void SendOutOfRange(double time, bool playing);

    std::vector<Node*> m_nodes;
    std::map<std::string, Node*> m_guidMap;
    std::vector<Node*> m_engineNodeList;
    std::map<std::string, Node*> m_nameMap;
    std::map<const Scenegraph::BaseNode*, Node*> m_engineNodeMap;
};

} // namespace Vellamorph::FXBase
