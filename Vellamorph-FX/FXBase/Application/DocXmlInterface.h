#pragma once
// Builds a document from a project script in one pass: the streaming XML scanner calls it at
// every start and end tag, and it keeps only the path of open elements and the objects they
// stand for. Scenes, layers, nodes, properties, keys and resources are made as their start
// tags arrive; resources load and nodes initialise at their end tags.
#include "Vellamorph-Core/Core/System/FastXmlInterface.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Vellamorph::Core {
class Keyframe;
class KeyframeKey;
} // namespace Vellamorph::Core

namespace Vellamorph::FXBase {

enum class ScriptElement : uint8_t {
    Other,
    Asset,
    Author,
    AuthorData,
    CL,
    CN,
    ChildLink,
    ChildNode,
    CuePoint,
    CuePointManager,
    DepthStencilCacheEntry,
    DepthTextureCacheEntry,
    DisplayGroup,
    DocumentRenderQueueItem,
    Effect,
    EmbeddedNode,
    EmbeddedParameterSettings,
    ExportVideoProfile,
    ExportVideoProfileAov,
    ExposedParameter,
    ExposedParameterSettings,
    Folder,
    FolderResource,
    GCLink,
    GRP,
    GlobalNodes,
    GroupConnector,
    IL,
    InputLink,
    Instance,
    InstanceInfo,
    IntPLink,
    Key,
    Keyframe,
    Layer,
    LayerRenderQueueItem,
    NodeRenderQueueItem,
    PMAN,
    PRP,
    Property,
    PropertyGroup,
    PropertyManager,
    RecordPropertyValues,
    RenderParameterSettings,
    RenderTargetCacheEntry,
    Resource,
    ResourceManager,
    Scene,
    ScratchRender,
    Segment,
    Settings,
    ShaderCombinations,
    SubResource,
    TranscodeRenderQueueItem,
    UserMinMax,
    VFXBlockParameterSettings,
    Vellamorph,
    ViewportGuide,
    ViewportGuides,
    XRefDocument,
};

struct KeyAttributes;
class CuePointManager;
class Document;
class DocumentLoadContext;
class FactoryManager;
class GlobalNodes;
class Layer;
class Node;
class Property;
class PropertyGroup;
class PropertyManager;
class PropertyNumber;
class Resource;
class ResourceFolder;
class RenderQueueItem;
class ResourceImporter;
class Scene;

class DocXmlInterface : public Core::FastXmlInterface {
public:
    enum LoadMode : int32_t { Default = 0, SettingsOnly = 1, Main = 2, Merge = 3, Paste = 4 };
    static constexpr int32_t kMaxElements = 1024;
    static constexpr int32_t kMaxNodes = 1024;
    static constexpr int32_t kMaxFolders = 1024;
    static constexpr int32_t kMaxGroups = 32;

    DocXmlInterface(DocumentLoadContext* context, Document* document, int32_t mode);
    ~DocXmlInterface() override;
    DocXmlInterface(const DocXmlInterface&) = delete;
    DocXmlInterface& operator=(const DocXmlInterface&) = delete;

    bool BeginElement(const char* name, int32_t count, const char** attributes, const char* text, int32_t line);
    bool EndElement();
    bool ProcessElement(const char* name, int32_t count, const char** attributes, const char* data,
                        int32_t line) override
    {
        const bool ok = BeginElement(name, count, attributes, data, line);
        m_decodedAhead = nullptr;
        return ok;
    }
    bool ProcessClose() override { return EndElement(); }
    // The element's kind and, for keys, keyframe tracks, property elements, nodes and time
    // segments, their attributes are worked out on a thread of their own, ahead of the build.
    uint32_t DecodeAhead(const char* name, int32_t count, const char** attributes, void* out,
                         uint32_t room) const override;
    void SetDecodedAhead(const void* bytes) override { m_decodedAhead = static_cast<const DecodedElement*>(bytes); }

    void SetTargetLayer(Layer* layer);
    // A root was read and every element it opened was closed again.
    bool IsComplete() const { return m_rootSeen && m_elementStackPosition < 0; }
    // Top-level nodes of a paste, one reference each; the caller takes them over.
    std::vector<Node*> TakeCreatedNodes();

private:
    // What DecodeAhead leaves for an element. When planned is set, the element's attributes
    // were read into the record that follows: KeyAttributes for a Key, else one of the plans
    // below. Elements whose attributes do not fit a plan are read here from the text.
    struct alignas(8) DecodedElement {
        ScriptElement element;
        uint8_t instance;  // property elements: marked as an instance's own copy
        uint8_t planned;
    };
    // A property element: its name (a copy when short) and, in document order, what its
    // value, groupVisible and locked attributes do.
    struct PropertyPlan {
        static constexpr uint32_t kNameRoom = 24;
        enum Step : uint8_t { kValue, kGroupVisible, kLocked };
        static constexpr uint32_t kMaxSteps = 6;
        struct Action {
            uint8_t step;
            uint8_t flag;      // kValue: the text is one plain decimal, read into number; else the flag
            uint16_t attribute;
            float number;
        };
        uint32_t nameLength = 0;
        uint32_t actions = 0;
        char name[kNameRoom];  // the name when shorter than the room, else unused
        Action action[kMaxSteps];  // last, so a copy may stop after the actions given

        size_t UsedBytes() const;
    };
    // An Effect's attributes after the class id. Every setter they reach only stores its
    // value, so the last of repeated attributes decides, as when they are set in turn.
    struct EffectPlan {
        enum Field : uint32_t {
            kExpanded = 1u << 0,
            kThumbExpanded = 1u << 1,
            kVisible = 1u << 2,
            kNodeGraphVisible = 1u << 3,
            kExdesc = 1u << 4,
            kName = 1u << 5,
            kGuid = 1u << 6,
            kInternalId = 1u << 7,
            kDisplayGroupKey = 1u << 8,
            kKeyframeColour = 1u << 9,
            kPinned = 1u << 10,
            kRect = 1u << 11,
            kNameEscaped = 1u << 12,  // the name holds an entity to unescape
        };
        uint32_t fields = 0;
        int32_t classIdAttribute = -1;  // the first classId's value
        uint8_t expanded = 0, thumbExpanded = 0, visible = 0, nodeGraphVisible = 0;
        int32_t exdesc = 0, name = 0, guid = 0, internalId = 0;  // value indices
        int32_t displayGroupKey = 0, keyframeColour = 0, pinned = 0;
        int32_t rect[4] = {0, 0, 0, 0};
    };
    struct SegmentPlan {
        int32_t start = 0, end = 10000, offset = 0, anchors = 0, uid = 0;
        int32_t name = -1;  // value index
    };
    struct KeyframePlan {
        uint8_t hasPre = 0, hasPost = 0;
        int32_t pre = 0, post = 0;
    };
    // Also answers whether the element is marked as an instance's own copy.
    static bool PlanProperty(int32_t count, const char** a, PropertyPlan& out, uint8_t& instance);
    static void PlanEffect(int32_t count, const char** a, EffectPlan& out);
    static void PlanSegment(int32_t count, const char** a, SegmentPlan& out);
    static void PlanKeyframe(int32_t count, const char** a, KeyframePlan& out);
    // The record read ahead for this element, or null.
    template <typename Plan>
    const Plan* Planned() const
    {
        return m_decodedAhead && m_decodedAhead->planned ? reinterpret_cast<const Plan*>(m_decodedAhead + 1)
                                                         : nullptr;
    }

    bool Abort(const char* message);
    void Skip() { m_skipDepth = m_elementStackPosition + 1; }
    bool Push(const char* name, ScriptElement element);
    int32_t Time(int32_t t) const;
    int32_t TranslateResourceId(int32_t id) const;

    bool BeginOtherElement(const char* name, ScriptElement e, int32_t count, const char** a);
    bool BeginRoot(int32_t count, const char** a);
    void BeginPropertyManager();
    bool BeginGroup(int32_t count, const char** a);
    bool BeginKeyframe(int32_t count, const char** a);
    bool BeginSettingsChild(const char* name, int32_t count, const char** a);
    bool BeginResource(int32_t count, const char** a);
    bool EndResource();
    Resource* FindSharedResource() const;
    void AddPlaceholderSubResources(Resource* resource) const;
    bool BeginFolder(int32_t count, const char** a);
    bool BeginFolderResource(int32_t count, const char** a);
    bool BeginScene(int32_t count, const char** a);
    bool BeginLayer(int32_t count, const char** a);
    // A node of the class id as an Effect element gives it (restored when it was scrambled);
    // classIndex is the id's place among the load's class ids.
    Node* CreateNodeOfClass(const char* classText, uint32_t classIndex, FactoryManager* factories) const;
    bool BeginEffect(int32_t count, const char** a);
    bool EndEffect();
    bool BeginSegment(int32_t count, const char** a);
    bool BeginChildNode(int32_t count, const char** a);
    bool BeginProperty(int32_t count, const char** a);
    bool CreateMissingApplies(int32_t count, const char** a) const;
    Property* FindOrCreateStoredProperty(const std::string& name, int32_t count, const char** a,
                                         PropertyGroup*& innermost);
    Property* FindDeclaredProperty(std::string_view name, PropertyGroup*& deepest) const;
    // value points at the value's slot in the attribute list, read only when the text is needed.
    void ApplyPropertyValue(Property* found, const char* const* value, const PropertyPlan::Action* action, Node* node);
    void AfterNumberValue(PropertyNumber* number, int32_t channelsBefore, Node* node);
    void ApplyPropertyRecord(ScriptElement e, int32_t count, const char** a);
    Node* CurrentNode() const { return m_nodeStackPosition >= 0 ? m_nodeStack[m_nodeStackPosition] : nullptr; }
    void EndProperty();
    bool BeginKey(int32_t count, const char** a);
    void ApplyKey(Core::Keyframe* track, Core::KeyframeKey* key, const KeyAttributes& k) const;
    void ApplyKeyText(Core::Keyframe* track, Core::KeyframeKey* key, int32_t count, const char** a) const;
    void ApplyEffectText(Node* node, int32_t count, const char** a, bool& hasGuid) const;
    void EndKeyframe();
    bool FinishLayer();
    void PopNode();
    void BeginInstanceInfo(int32_t count, const char** a);
    bool IsRenderQueueTarget(const Layer* layer) const;
    bool BeginInstance(int32_t count, const char** a);
    void BeginGroupElement(ScriptElement e, int32_t count, const char** a);
    void BeginRenderQueueItem(ScriptElement e, int32_t count, const char** a);

    DocumentLoadContext* m_context;
    Document* m_document;
    int32_t m_mode;
    bool m_settingsOnly;
    bool m_settingsApplied;
    bool m_paste;
    const void* m_currentOwner = nullptr;
    bool m_rootSeen = false;
    Scene* m_scene = nullptr;
    Layer* m_layer = nullptr;
    Node::ChildNode* m_childNode = nullptr;
    CuePointManager* m_cuePointManager = nullptr;
    GlobalNodes* m_globalNodes = nullptr;
    RenderQueueItem* m_renderQueueItem = nullptr;
    const char* m_elementStack[kMaxElements];
    uint8_t m_elementIds[kMaxElements];
    int32_t m_elementStackPosition = -1;
    Node* m_nodeStack[kMaxNodes];
    // Whether each open node is the placeholder of an unknown class, found once per node.
    bool m_nodeIsPlaceholder[kMaxNodes];
    int32_t m_nodeStackPosition = -1;
    ResourceFolder* m_folderStack[kMaxFolders];
    int32_t m_folderStackPosition = -1;
    PropertyManager* m_propertyManager = nullptr;
    // The open groups' names, as the scanner passed them: the script text outlives the load.
    std::string_view m_groupPath[kMaxGroups];
    int32_t m_propertyGroupStackPosition = -1;
    Property* m_property = nullptr;
    int32_t m_channelsBefore = 0;
    ResourceImporter* m_resourceImporter = nullptr;
    int32_t m_resourceId = -1;
    std::string m_resourceClassId;
    std::string m_resourceExdesc;
    bool m_reflectChanges = false;
    std::vector<std::pair<int32_t, std::u16string>> m_subResources;
    int32_t m_numResources = 0;
    int32_t m_skipDepth = -1;
    const DecodedElement* m_decodedAhead = nullptr;
    bool m_inSettings = false;
    int32_t m_version = 0;
    std::string m_build;
    uint64_t m_packedBuild = 0;  // m_build packed, kept beside it
    int32_t m_fileTimeBase = 100;
    int32_t m_documentTimeBase = 100;
    std::vector<std::pair<std::string, std::string>> m_layerGuidMap;
    std::vector<Node*> m_createdNodes;
};

// Scripts of at least this many bytes are scanned on a thread of their own while the calling
// thread builds the document; smaller ones are not worth a thread.
void SetScriptScanThreshold(size_t bytes);
size_t GetScriptScanThreshold();

// Copies the text (length bytes) into a terminated buffer and loads it into the document.
bool LoadProjectScript(DocumentLoadContext* context, Document* document, const char* text, uint64_t length,
                       int32_t mode);
// Loads nodes into an existing layer; the scanner works on the caller's text, which must have
// a zero byte after its length bytes.
bool LoadScriptIntoLayer(DocumentLoadContext* context, Document* document, Layer* layer, char* text,
                         uint64_t length);
// Reads nodes for pasting into the layer: they are not attached and not initialised, and the
// caller receives the top-level ones with one reference each.
bool PasteScript(DocumentLoadContext* context, Document* document, Layer* layer, const char* text, uint64_t length,
                 std::vector<Node*>& outNodes);

} // namespace Vellamorph::FXBase
