#pragma once
// The document-side node: one box of the artist's node graph. It carries the node's GUID and
// name, its property groups (the node is its own property manager), its time segments, the
// sub-nodes saved inside it, the links drawn from it and into it, its child-node records and
// its place in the node graph. It knows nothing of rendering: the node class supplies the
// engine node that it drives. Reference counted; destroyed by its last Release.
#include "Vellamorph-Core/Core/System/RefCounter.h"
#include "Vellamorph-FX/FXBase/Application/ChildLink.h"
#include "Vellamorph-FX/FXBase/Application/InputConnection.h"
#include "Vellamorph-FX/FXBase/Application/InputLink.h"
#include "Vellamorph-FX/FXBase/Application/Time.h"
#include "Vellamorph-FX/FXBase/Property/PropertyManager.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Vellamorph::Core {
class Envelope;
class NodeInput;
} // namespace Vellamorph::Core

namespace Vellamorph::Scenegraph {
class AssetBaseNode;
class BaseNode;
class Scene;
} // namespace Vellamorph::Scenegraph

namespace Vellamorph::FXBase {

class CopyObserver;
class DeclaredInput;
class DocumentSelection;
class Effect;
class Event;
class InputGroup;
class InstanceInfo;
class Layer;
class Property;
class PropertyGroup;
class PropertyQuery;
class SaveContext;
class TimeSegment;
struct DependencyList;
struct FrameUpdate;

// Arguments of hooks whose node classes live elsewhere; the node base ignores them.
struct RenderContext;
struct ViewportInput;
struct ManipulatorInput;
struct ExportContext;
struct PaintInput;
struct DrawContext;
class NodeUIFocusHandler;

// What RenderManipulators hands back to the viewport.
struct ManipulatorRecord {
    std::vector<int32_t> handles;
    void* pointer = nullptr;
    bool flagA = false;
    bool flagB = false;
    bool flagC = false;
};

struct MenuButtonEntry {
    std::string name;
    int32_t id = 0;
};

class Node : public Core::RefCounter, public PropertyManager {
public:
    class ChildNode;

    static constexpr int32_t kDefaultRect[4] = {0, 0, 216, 34};
    static constexpr uint32_t kDefaultColour = 0x808080;
    static constexpr uint32_t kDefaultManipulatorModeMask = 15;
    // m_changeFlags
    static constexpr uint32_t kChangedRect = 1;
    static constexpr uint32_t kChangedLinks = 2;

    Node();
    ~Node() override;

    // Made by the thousand while a project loads: blocks of up to kLargestPooled bytes come
    // from block pools of 64-byte size classes (so each node starts a cache line), larger
    // ones from the heap.
    static constexpr size_t kPoolGranule = 64;
    static constexpr size_t kLargestPooled = 64 * kPoolGranule;
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    static void* operator new(size_t size, std::align_val_t alignment) { return ::operator new(size, alignment); }
    static void operator delete(void* block, size_t size, std::align_val_t alignment)
    {
        ::operator delete(block, size, alignment);
    }

    // ---- property-manager side ----
    int32_t GetTreeNodeType() const override { return kNode; }
    void Accept(TreeNodeIterator* iterator) override;
    bool QueryPropertyUI(PropertyQuery& query) override;
    void OnPropertyChanged(Property* property) override;
    using PropertyManager::FindProperty;

    // ---- virtual operations, in table order ----
    // Identity, saving and the first update.
    virtual int32_t GetNodeKind() const = 0;
    virtual bool SaveXml(SaveContext* context) = 0;
    virtual bool Initialise();
    virtual void OnNodeCreated() {}
    virtual void PushStateToEngineNode(FrameUpdate& update);
    virtual void PrepareRender(RenderContext& context);
    virtual void RenderExtras(RenderContext& /*context*/) {}
    virtual void SpareHookA() {}
    virtual void SpareHookB() {}

    // Property routing.
    virtual bool GetPropertyUI(PropertyQuery& query);
    virtual void CommitPropertyChange(Property* property);
    virtual bool GetDependentProperties(Property* property, DependencyList* list);
    virtual bool ForwardPropertyRequest(Property* property, int32_t request);
    virtual void PropertyChanged(Property* property);

    // Property hooks of node classes.
    virtual bool CollectDependentProperties(Property* property, DependencyList* list);
    virtual void OnInputLinksChanged(const char* /*inputName*/) {}
    virtual bool HandlePropertyRequest(Property* /*property*/, int32_t /*request*/) { return false; }
    virtual void DrawCustomPropertyWidget(Property*, DrawContext*, const int32_t* /*rect*/) {}
    virtual void EditUserProperty(Property*, const std::string& /*text*/, float /*value*/) {}
    virtual void OnPropertyEdited(Property*) {}
    virtual void OnButtonPressed(Property*) {}
    virtual void HandleEvent(Event* event);
    virtual void ApplyFileVersion(int32_t /*version*/) {}
    virtual void OnLoadFinished() {}
    virtual Property* CreateDynamicProperty(PropertyGroup* group, const std::string& name);

    // Engine hierarchy and engine node.
    virtual void BuildEngineHierarchy() {}
    virtual void ClearEngineHierarchy() {}
    virtual bool SpareQueryA() { return false; }
    virtual Scenegraph::BaseNode* GetEngineNode() = 0;
    virtual Scenegraph::Scene* GetEngineScene() { return nullptr; }

    // Colours and the node-graph box.
    virtual uint32_t GetKeyframeColour() { return m_colour; }
    virtual uint32_t GetDefaultKeyframeColour() { return m_colour; }
    virtual uint32_t GetBaseColour() { return 0x0A0A0A; }
    virtual int32_t GetNodeGraphAlpha() { return 0; }
    virtual void GetNodeGraphRect(int32_t out[4]);
    virtual bool SpareQueryB() { return false; }

    // Files, actions, engine updates.
    virtual bool AcceptsFileDrop() { return false; }
    virtual bool DropFile(const std::u16string& /*path*/) { return false; }
    virtual void GetActionNames(std::vector<std::string>& /*names*/) {}
    virtual void RunAction(const std::string& /*action*/, void* /*context*/) {}
    virtual int32_t UpdateEngineNode(Scenegraph::BaseNode* target);
    virtual void UpdateInstance(Node* /*instance*/) {}
    virtual std::string GetInfoText() { return std::string(); }
    virtual std::array<int32_t, 3> GetEngineRange();

    // Capabilities and inputs.
    virtual bool CanBeChildLinked() { return true; }
    virtual bool CapabilityB() { return true; }
    virtual bool CheckEngineNodeFlags();
    virtual bool IsEngineNodeValid() { return true; }
    virtual bool AcceptsInputType(uint64_t /*typeId*/) { return true; }
    virtual bool CanConnectInput(Node* source);
    virtual bool GetErrorMessage(std::string* /*out*/) { return false; }
    virtual void GetAcceptedInputClassIds(std::vector<std::string>& /*classIds*/) {}
    virtual bool ManagesOwnSubNodes() { return false; }
    virtual bool HasDynamicGroups() { return false; }
    virtual int32_t GetManipulatorFlags() { return 0; }
    virtual NodeUIFocusHandler* GetUIFocusHandler() { return nullptr; }

    // Viewport preview and manipulators.
    virtual bool CyclePreviewInViewport(int32_t /*mode*/, bool /*undo*/) { return false; }
    virtual bool IsPreviewInViewportOn() { return false; }
    virtual bool HasPreviewInViewport() { return false; }
    virtual bool IsShadingNode() { return false; }
    virtual bool IsRenderLayerNode() { return false; }
    virtual bool HandleViewportInput(ViewportInput*) { return false; }
    virtual bool HasIsolateInViewport();
    virtual void GetPreviewRange(int32_t* /*range*/) {}
    virtual int32_t GetManipulatorTypes() { return 0; }
    virtual bool RenderManipulators(void* viewport, ManipulatorRecord& record);
    virtual bool SpareQueryC() { return true; }
    virtual Property* FindRegisteredProperty(const std::string& name);
    virtual bool CollectReferencedNodes(std::vector<Node*>& /*nodes*/) { return false; }
    virtual uint32_t GetManipulatorModeMask() { return kDefaultManipulatorModeMask; }
    virtual int32_t GetDefaultManipulatorMode() { return 3; }
    virtual int32_t GetManipulatorSpace() { return 3; }

    // Editable elements.
    virtual bool HasEditableElements() { return false; }
    virtual bool HasEditableElementsB() { return false; }
    virtual std::array<float, 3> GetSelectionCentre() { return {0.0f, 0.0f, 0.0f}; }
    virtual std::array<float, 3> GetSelectionCentreB() { return {0.0f, 0.0f, 0.0f}; }
    virtual void ApplyPivotEdit() {}
    virtual int32_t GetActiveElementIndex() { return -1; }
    virtual void AddSelectedElement(int32_t index, bool undo);
    virtual void SetSelectedElements(const std::vector<int32_t>& indices);
    virtual void ClearSelectedElements();
    virtual void* GetEditableElement(int32_t /*index*/) { return nullptr; }
    virtual void* GetEditableElementNode(int32_t /*index*/) { return nullptr; }
    virtual int32_t GetNumEditableElements() { return 0; }
    virtual bool IsSplineNode() { return false; }
    virtual void RefreshElements(int32_t, int32_t) {}
    virtual void SetActiveManipulatorMode(int32_t mode);
    virtual int32_t NextManipulatorMode() { return -1; }
    virtual bool HasSelection() { return false; }
    virtual void MoveSelectedElements(const float* /*offset*/) {}
    virtual void ApplyManipulator(ManipulatorInput*) {}
    virtual bool HitTestElements(const int32_t* /*point*/) { return false; }
    virtual void SpareHookC() {}
    virtual int32_t HandleKey(int32_t /*key*/, int32_t /*modifiers*/) { return 0; }
    virtual bool SpareQueryD() { return false; }
    virtual void PaintElements(PaintInput*) {}
    virtual void SpareHookD() {}
    virtual void CommitElementEdit() {}
    virtual void CancelElementEdit() {}
    virtual bool HasSelectionB() { return false; }
    virtual bool HasSelectionC() { return false; }
    virtual bool IsPrimitiveNode() { return false; }
    virtual bool SpareQueryE() { return true; }
    virtual bool SpareQueryF() { return true; }
    virtual bool SpareQueryG() { return true; }
    virtual bool SpareQueryH() { return true; }
    virtual bool WantsElementDrag() { return false; }

    // Export.
    virtual void PrepareExport(ExportContext*) {}
    virtual void ReadExportSettings(ExportContext*) {}
    virtual void* GetExportSettings() { return nullptr; }
    virtual Scenegraph::AssetBaseNode* GetAssetNode() { return nullptr; }
    virtual bool ExportFrame(ExportContext*) { return false; }
    virtual bool FinishExportFrame(ExportContext*) { return false; }
    virtual void EndExport(ExportContext*) {}
    virtual bool IsExporter() { return false; }

    // Loading, links, previews and names.
    virtual void UpgradeProperties(DocumentLoadContext*) {}
    virtual bool RefreshAfterLoad() { return false; }
    virtual uint32_t GetNumChildLinks() const { return static_cast<uint32_t>(m_childLinks.size()); }
    virtual ChildLink* GetChildLink(uint32_t index) { return &m_childLinks[index]; }
    virtual const ChildLink* GetChildLinkConst(uint32_t index) const { return &m_childLinks[index]; }
    virtual bool CanRenderPreview(const int32_t* /*rect*/) { return false; }
    virtual void RenderPreview(const int32_t* /*rect*/) {}
    virtual bool IsVideoNode() { return false; }
    virtual void RenderVideoPreview(const int32_t* /*rect*/, int32_t /*index*/) {}
    virtual bool GetVideoFrameRange(int32_t* /*start*/, int32_t* /*end*/) { return false; }
    virtual void ExportTextures(std::vector<std::string>& /*files*/, const std::string& /*folder*/) {}
    virtual uint32_t GetNumInputLinks() const { return static_cast<uint32_t>(m_inputLinks.size()); }
    virtual InputLink* GetInputLink(uint32_t index) { return &m_inputLinks[index]; }
    virtual std::string GetName() const { return m_name; }
    virtual int32_t GetModifierBlendMode();
    virtual bool AreLinkedNodesValid() { return true; }

    // Copying and remapping.
    virtual bool CopyTo(Node* destination, uint32_t flags, CopyObserver* observer);
    virtual bool CopyValuesTo(Node* destination, bool newGuid, bool copyLinks, CopyObserver* observer,
                              bool copySubNodes);
    virtual bool SyncTo(Node* destination, bool newGuid, bool copyLinks, CopyObserver* observer, bool copySubNodes,
                        bool copyDefaults);
    virtual void RemapReferences(Node* /*source*/, const std::vector<Node*>& /*sources*/,
                                 const std::vector<Node*>& /*copies*/, bool /*dropUnmatched*/) {}
    virtual void RemapSubNodeReferences(Node* /*source*/) {}
    virtual void RemapEmbeddedNodes(const std::vector<Node*>& /*sources*/, const std::vector<Node*>& /*copies*/) {}
    virtual void RemapReferencesByGuid(const std::vector<std::string>& /*oldGuids*/,
                                       const std::vector<std::string>& /*newGuids*/, bool /*dropUnmatched*/) {}
    virtual void RemapEmbeddedNodesByGuid(const std::vector<std::string>& /*oldGuids*/,
                                          const std::vector<std::string>& /*newGuids*/) {}

    // Viewport manipulator interaction, lookup and inputs.
    virtual void UpdateManipulatorHover(ViewportInput*, int32_t, int32_t) {}
    virtual void DragManipulator(ViewportInput*, int32_t, const int32_t* /*point*/) {}
    virtual void EndManipulatorDrag() {}
    virtual int32_t HitTestManipulator(const int32_t* point, int32_t value, bool* hit);
    virtual Property* FindProperty(const char* groupName, const char* propertyName);
    virtual void GetChildInputNames(std::vector<std::string>& /*names*/, ChildNode* /*record*/,
                                    bool /*excludeEnvelopeInputs*/) {}
    virtual void GetInputNames(std::vector<std::string>& /*names*/, bool /*excludeEnvelopeInputs*/) {}
    virtual void CollectInputConnections(bool excludeEnvelopeInputs);
    virtual Core::Envelope* GetEnvelopeForProperty(Property* property);

    // Later hooks.
    virtual bool SpareQueryI() { return true; }
    virtual bool CanBeInstanced() { return true; }
    virtual bool OnTimeSegmentAdded(TimeSegment* /*segment*/) { return false; }
    virtual bool OnTimeSegmentChanged(TimeSegment* /*segment*/, int32_t, int32_t) { return false; }
    virtual bool IsPickingNode() { return false; }
    virtual bool AttachNode(Node*) { return false; }
    virtual bool IsAttachedNode(Node*) { return false; }
    virtual bool AttachCopyOfNode(std::vector<Node*>&, Node*, int32_t) { return false; }
    virtual bool LinkAttachedNode(Node*) { return false; }
    virtual bool ShowsInRenderList() { return true; }
    virtual void ValidateEmbeddedNodes();
    virtual bool IsPropertyInstanced(Property* property);
    // A stored property this class does not declare: classes that keep such properties get
    // them created by the loader; others may name a property to take the value instead.
    virtual bool KeepsUnknownProperties() { return false; }
    virtual Property* ResolveUnknownProperty(PropertyGroup* /*group*/, const std::string& /*name*/)
    {
        return nullptr;
    }

    // The loader's name for the hook after loading.
    void OnLoaded() { OnLoadFinished(); }
    // Keeps the embedded-node GUIDs that the layer resolves; each resolved node records this
    // node as its embedding owner.
    void ResolveEmbeddedNodes();

    // Segment property sets: the time code asks for them when a segment without one is added.
    bool CreateSegmentProperties(TimeSegment* segment) { return OnTimeSegmentAdded(segment); }

    // ---- plain state operations ----
    const std::string& GetGuid() const { return m_guid; }
    void SetGuid(const std::string& guid) { m_guid = guid; }
    void SetGuid(const char* guid) { m_guid = guid; }
    void SetName(const std::string& name) { m_name = name; }
    void SetName(std::string&& name) { m_name = std::move(name); }
    void SetName(const char* name) { m_name = name; }
    void SetExpanded(bool on) { m_expanded = on; }
    bool ToggleExpanded() { return m_expanded = !m_expanded; }
    void SetFlagA(bool on) { m_flagA = on; }
    bool ToggleFlagA() { return m_flagA = !m_flagA; }
    void SetFlagB(bool on) { m_flagB = on; }
    bool ToggleFlagB() { return m_flagB = !m_flagB; }
    void SetFlagC(bool on) { m_flagC = on; }
    bool ToggleFlagC() { return m_flagC = !m_flagC; }
    void SetVisibleFlag(bool on) { m_visible = on; }
    // Values the project loader reads from a node's element.
    void SetThumbExpanded(bool on) { m_thumbExpanded = on; }
    void SetNodeGraphVisible(bool on) { m_nodeGraphVisible = on; }
    void SetExtraDescription(const std::string& text) { m_extraDescription = text; }
    void SetExtraDescription(const char* text) { m_extraDescription = text; }
    void SetInternalId(const std::string& text) { m_internalId = text; }
    void SetInternalId(const char* text) { m_internalId = text; }
    void SetDisplayGroupKey(int32_t key) { m_displayGroupKey = key; }
    void SetKeyframeColour(int32_t colour) { m_keyframeColour = colour; }
    void SetPinned(int32_t pinned) { m_pinned = pinned; }
    void SetProjectVersion(int32_t version) { m_projectVersion = version; }
    int32_t GetProjectVersion() const { return m_projectVersion; }
    const std::vector<std::string>& GetEmbeddedNodeGuids() const { return m_embeddedNodeGuids; }
    void AddEmbeddedNodeGuid(const std::string& guid) { m_embeddedNodeGuids.push_back(guid); }
    bool ToggleVisible() { return m_visible = !m_visible; }
    void SetVisible(bool on);
    void SetParent(Node* parent) { m_parent = parent; }
    Node* GetParent() const { return m_parent; }
    Layer* GetLayer() const { return m_layer; }
    Time& GetTime() { return m_time; }
    Scenegraph::BaseNode* GetEngineNodeOrOverride();
    void SetEngineNodeOverride(Scenegraph::BaseNode* node) { m_engineNodeOverride = node; }
    Core::NodeInput* FindEngineNodeInput(const std::string& name);
    Node* FindSceneNode();
    void RegisterProperty(const std::string& name, Property* property);
    bool RemoveSelectedElement(int32_t index);
    bool GetSelectedElements(std::vector<int32_t>& out) const;
    bool SupportsManipulatorMode(int32_t mode);
    void SetElementPosition(uint32_t id, const std::array<float, 3>& position);
    std::array<float, 3> GetElementPosition(uint32_t id) const;
    void SelectInDocument(DocumentSelection* selection, bool selectionChanged);
    void CollectActiveSubTree(double time, std::vector<Node*>& list);
    void CollectSubTree(std::vector<Node*>& list);
    void CollectChildNodesOfSubTree(std::vector<ChildNode*>& list);
    bool QueryTransformEditable();

    // ---- sub-nodes ----
    uint32_t GetNumSubNodes() const { return static_cast<uint32_t>(m_subNodes.size()); }
    Node* GetSubNode(uint32_t index) const;
    bool AddSubNode(Node* node);
    bool RemoveSubNode(Node* node);
    bool RemoveAndReleaseSubNode(Node* node);
    void SetLayerRecursive(Layer* layer, bool recursive);
    uint32_t AddLinksFrom(const Node* source);

    // ---- child links ----
    void AddChildLinkRecord(const ChildLink& link);
    void AddChildLink(const std::string& guid);
    void AddChildLink(const std::string& guid, const std::string& subNodeId);
    void AddChildLinkTo(Node* node);
    void AddChildLinkTo(Node* node, const std::string& subNodeId);
    void RemoveChildLink(const std::string& guid);
    void RemoveChildLinkTo(Node* node);
    void ClearChildLinks();

    // ---- input links ----
    void AddInputLink(const InputLink& link, bool notify);
    void AddInputLinkByGuid(const std::string& guid, const std::string& inputName);
    void AddInputLinkByGuid(const std::string& guid, const std::string& childId, const std::string& inputName);
    void AddInputLinkFrom(Node* source, const std::string& inputName);
    void AddInputLinkFrom(Node* source, const std::string& childId, const std::string& inputName);
    void AddNodeInputLink(const std::string& guid, const std::string& childId, const std::string& nodeInputName,
                          const std::string& inputName);
    void AddNodeInputLinkByGuid(const std::string& guid, const std::string& nodeInputName,
                                const std::string& inputName);
    void AddNodeInputLinkFrom(Node* source, const std::string& nodeInputName, const std::string& inputName);
    void AddNodeInputLinkFrom(Node* source, const std::string& childId, const std::string& nodeInputName,
                              const std::string& inputName);
    void RemoveInputLink(const InputLink& link);
    void RemoveInputLink(const std::string& guid, const std::string& inputName);
    void RemoveInputLinkFrom(Node* source, const std::string& inputName);
    void RemoveInputLinksTo(const std::string& inputName);
    void ClearInputLinks() { m_inputLinks.clear(); }
    void RemapInputLinksToRenamedInputs();

    // ---- node-graph placement ----
    void SetNodeGraphRect(const int32_t rect[4])
    {
        for (int i = 0; i < 4; ++i)
            m_nodeGraphRect[i] = rect[i];
        m_changeFlags |= kChangedRect;
    }
    void SetNodeGraphPosition(int32_t x, int32_t y);
    void SetNodeGraphPositionPoint(const int32_t point[2]) { SetNodeGraphPosition(point[0], point[1]); }
    int32_t GetDisplayShape() const;

    // ---- GUIDs and duplication ----
    void GenerateNewGuid();
    Node* Duplicate(uint32_t flags, CopyObserver* observer);

    // ---- child-node records ----
    void ClearChildNodes();
    void AddChildNode(ChildNode* record) { m_childNodes.push_back(record); }
    void RebuildChildNodeIndex();
    ChildNode* FindChildNodeByUid(const std::string& uid) const;
    uint32_t GetNumChildNodes() const { return static_cast<uint32_t>(m_childNodes.size()); }

    // ---- time properties ----
    void AddTimeProperties();

    // ---- input connections and instance owners (filled in by their own code) ----
    void ClearInputConnections();
    void RebuildInputConnections();
    InputConnection* FindInputConnection(const std::string& name);
    void ClearInstanceOwner();
    // The node this one was instanced from, named by GUID with its layer or the asset
    // resource it came from.
    void SetInstanceOwner(const std::string& ownerGuid, const std::string& ownerLayerGuid);
    void SetInstanceOwnerResource(const std::string& ownerGuid, int32_t resourceId);
    void SetInstanceRoot(bool on) { m_instanceRoot = on; }

    // ---- members ----
    // Scalars fill the gaps between the larger members: a node spans one cache line less.
    std::string m_guid;
    std::string m_name = "Unnamed";
    std::string m_internalId;
    std::vector<Node*> m_subNodes;
    bool m_expanded = false;
    bool m_flagA = false;
    bool m_thumbExpanded = false;
    bool m_timeSegmentEnabled = true;
    int32_t m_activeManipulatorMode = -1;
    Time m_time;
    Layer* m_layer = nullptr;
    Node* m_parent = nullptr;
    bool m_visible = true;
    bool m_nodeGraphVisible = true;
    bool m_flagB = true;
    bool m_flagC = false;
    int32_t m_lastUpdateFrame = -1;
    std::string m_extraDescription;
    std::vector<ChildLink> m_childLinks;
    std::vector<InputLink> m_inputLinks;
    std::vector<ChildNode*> m_childNodes;
    std::vector<std::string> m_embeddedNodeGuids;
    std::string m_hostGuid;
    std::string m_previousEmbeddedGuid;
    std::string m_embeddedInputSourceGuid;
    std::map<std::string, ChildNode*> m_childNodesByUid;
    int32_t m_nodeShape = 0;
    uint32_t m_colour = kDefaultColour;
    int32_t m_nodeGraphRect[4] = {0, 0, 216, 34};
    bool m_inTimeRange = true;
    bool m_exportsEmbeddedProperties = false;
    int32_t m_displayGroupKey = 0;
    int32_t m_keyframeColour = 0;
    uint32_t m_changeFlags = 0;
    std::vector<int32_t> m_selectedElements;
    std::unordered_map<std::string, Property*> m_propertiesByName;
    std::map<uint32_t, std::array<float, 3>> m_elementPositions;
    std::vector<MenuButtonEntry> m_menuButtons;
    std::vector<InputConnection> m_inputConnections;
    std::vector<InputGroup*> m_inputGroups;
    std::vector<DeclaredInput*> m_propertyInputs;
    std::vector<DeclaredInput*> m_embeddedInputs;
    Scenegraph::BaseNode* m_engineNodeOverride = nullptr;
    InstanceInfo* m_instanceInfo = nullptr;
    std::string m_instanceOwnerGuid;
    std::string m_instanceOwnerLayerGuid;
    int32_t m_instanceOwnerResource = 0;
    bool m_instanceRoot = false;
    int32_t m_pinned = 0;
    int32_t m_projectVersion = 0;
    // This node as an Effect, set by the Effect constructor: Effect::Cast answers from it
    // instead of a dynamic_cast.
    Effect* m_asEffect = nullptr;

private:
    // Finds the node and property that a mirrored property stands for; false when p mirrors
    // nothing, or its source cannot be found, or the source is already being asked.
    bool FindMirrorSource(Property* p, Node*& sourceNode, Property*& sourceProperty);
    bool IsEffectivelyVisible();
};

} // namespace Vellamorph::FXBase
