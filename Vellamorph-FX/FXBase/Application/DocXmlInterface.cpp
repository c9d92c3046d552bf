#include "Vellamorph-FX/FXBase/Application/DocXmlInterface.h"

#include "Vellamorph-Core/Core/Math/Keyframe.h"
#include "Vellamorph-Core/Core/Math/KeyframeKey.h"
#include "Vellamorph-Core/Core/System/DecimalParsing.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/PipelinedFastXml.h"
#include "Vellamorph-Core/Core/System/PerfTimer.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"
#include "Vellamorph-Core/Core/System/StringSplitting.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-FX/FXBase/Application/CuePoint.h"
#include "Vellamorph-FX/FXBase/Application/CuePointManager.h"
#include "Vellamorph-FX/FXBase/Application/DisplayGroup.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/GlobalNodes.h"
#include "Vellamorph-FX/FXBase/Application/GroupNode.h"
#include "Vellamorph-FX/FXBase/Application/GuidText.h"
#include "Vellamorph-FX/FXBase/Application/Instance.h"
#include "Vellamorph-FX/FXBase/Application/KeyAttributes.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/NodeChildNode.h"
#include "Vellamorph-FX/FXBase/Application/ProjectText.h"
#include "Vellamorph-FX/FXBase/Application/RenderQueue.h"
#include "Vellamorph-FX/FXBase/Application/ResourceCallback.h"
#include "Vellamorph-FX/FXBase/Application/ResourceFolder.h"
#include "Vellamorph-FX/FXBase/Application/ResourceManager.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Platform/System/LargeBuffer.h"
#include "Vellamorph-FX/FXBase/Effect/Effect.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyFlags.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyManager.h"
#include "Vellamorph-FX/FXBase/Property/NamedLookup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "Vellamorph-FX/FXBase/Property/PropertyResource.h"
#include "Vellamorph-FX/FXBase/Property/PropertyString.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResource.h"
#include "Vellamorph-FX/FXBase/Resource/DummyResourceImporter.h"
#include "Vellamorph-FX/FXBase/Resource/Resource.h"
#include "Vellamorph-FX/FXBase/Resource/ResourceImporter.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <string_view>

namespace Vellamorph::FXBase {

namespace {

constexpr std::pair<const char*, ScriptElement> kElementNames[] = {
    {"asset", ScriptElement::Asset},
    {"author", ScriptElement::Author},
    {"authordata", ScriptElement::AuthorData},
    {"cl", ScriptElement::CL},
    {"cn", ScriptElement::CN},
    {"childlink", ScriptElement::ChildLink},
    {"childnode", ScriptElement::ChildNode},
    {"cuepoint", ScriptElement::CuePoint},
    {"cuepointmanager", ScriptElement::CuePointManager},
    {"depthstencilcacheentry", ScriptElement::DepthStencilCacheEntry},
    {"depthtexturecacheentry", ScriptElement::DepthTextureCacheEntry},
    {"displaygroup", ScriptElement::DisplayGroup},
    {"documentrenderqueueitem", ScriptElement::DocumentRenderQueueItem},
    {"effect", ScriptElement::Effect},
    {"embeddednode", ScriptElement::EmbeddedNode},
    {"embeddedparametersettings", ScriptElement::EmbeddedParameterSettings},
    {"exportvideoprofile", ScriptElement::ExportVideoProfile},
    {"exportvideoprofileaov", ScriptElement::ExportVideoProfileAov},
    {"exposedparameter", ScriptElement::ExposedParameter},
    {"exposedparametersettings", ScriptElement::ExposedParameterSettings},
    {"folder", ScriptElement::Folder},
    {"folderresource", ScriptElement::FolderResource},
    {"gclink", ScriptElement::GCLink},
    {"grp", ScriptElement::GRP},
    {"globalnodes", ScriptElement::GlobalNodes},
    {"groupconnector", ScriptElement::GroupConnector},
    {"il", ScriptElement::IL},
    {"inputlink", ScriptElement::InputLink},
    {"instance", ScriptElement::Instance},
    {"instanceinfo", ScriptElement::InstanceInfo},
    {"intplink", ScriptElement::IntPLink},
    {"key", ScriptElement::Key},
    {"keyframe", ScriptElement::Keyframe},
    {"layer", ScriptElement::Layer},
    {"layerrenderqueueitem", ScriptElement::LayerRenderQueueItem},
    {"noderenderqueueitem", ScriptElement::NodeRenderQueueItem},
    {"pman", ScriptElement::PMAN},
    {"prp", ScriptElement::PRP},
    {"property", ScriptElement::Property},
    {"propertygroup", ScriptElement::PropertyGroup},
    {"propertymanager", ScriptElement::PropertyManager},
    {"recordpropertyvalues", ScriptElement::RecordPropertyValues},
    {"renderparametersettings", ScriptElement::RenderParameterSettings},
    {"rendertargetcacheentry", ScriptElement::RenderTargetCacheEntry},
    {"resource", ScriptElement::Resource},
    {"resourcemanager", ScriptElement::ResourceManager},
    {"scene", ScriptElement::Scene},
    {"scratchrender", ScriptElement::ScratchRender},
    {"segment", ScriptElement::Segment},
    {"settings", ScriptElement::Settings},
    {"shadercombinations", ScriptElement::ShaderCombinations},
    {"subresource", ScriptElement::SubResource},
    {"transcoderenderqueueitem", ScriptElement::TranscodeRenderQueueItem},
    {"userminmax", ScriptElement::UserMinMax},
    {"vfxblockparametersettings", ScriptElement::VFXBlockParameterSettings},
    {"vellamorph", ScriptElement::Vellamorph},
    {"viewportguide", ScriptElement::ViewportGuide},
    {"viewportguides", ScriptElement::ViewportGuides},
    {"xrefdocument", ScriptElement::XRefDocument},
};

// Element names in a small open-addressed table keyed by the name's first eight bytes,
// folded, and its length: a tag costs one pass over its name and, nearly always, one compare.
// Every listed name is lower-case letters, and a byte folds to one of those only when it is
// that letter in either case, so equal folded bytes are what NameIs would accept.
constexpr size_t kLongestElementName = 32;
constexpr uint32_t kElementSlots = 256;

constexpr uint32_t ElementSlot(uint64_t head, size_t length)
{
    return static_cast<uint32_t>(((head ^ length) * 0x9E3779B97F4A7C15ull) >> 56);
}

struct ElementSlotEntry {
    uint64_t head = 0;  // the first eight bytes, folded, first byte lowest
    uint8_t length = 0;
    uint8_t entry = 0;  // index into kElementNames plus one, 0 when empty
};

constexpr std::array<ElementSlotEntry, kElementSlots> kElementTable = [] {
    std::array<ElementSlotEntry, kElementSlots> t{};
    for (size_t i = 0; i < std::size(kElementNames); ++i) {
        uint64_t head = 0;
        size_t length = 0;
        for (const char* p = kElementNames[i].first; *p; ++p, ++length)
            if (length < 8)
                head |= uint64_t{static_cast<unsigned char>(*p)} << (8 * length);
        uint32_t slot = ElementSlot(head, length);
        while (t[slot].entry)
            slot = (slot + 1) & (kElementSlots - 1);
        t[slot] = ElementSlotEntry{head, static_cast<uint8_t>(length), static_cast<uint8_t>(i + 1)};
    }
    return t;
}();

ScriptElement Classify(const char* name)
{
    // Keys outnumber every other element: four byte compares settle them.
    if ((name[0] | 0x20) == 'k' && (name[1] | 0x20) == 'e' && (name[2] | 0x20) == 'y' && name[3] == 0)
        return ScriptElement::Key;
    uint64_t head = 0;
    size_t length = 0;
    for (; length < 8; ++length) {
        const unsigned char c = static_cast<unsigned char>(name[length]);
        if (!c)
            break;
        head |= uint64_t{c | 0x20u} << (8 * length);
    }
    if (length == 8) {
        while (name[length]) {
            if (++length > kLongestElementName)
                return ScriptElement::Other;
        }
    }
    for (uint32_t slot = ElementSlot(head, length); kElementTable[slot].entry;
         slot = (slot + 1) & (kElementSlots - 1)) {
        const ElementSlotEntry& candidate = kElementTable[slot];
        if (candidate.head != head || candidate.length != length)
            continue;
        const auto& entry = kElementNames[candidate.entry - 1];
        size_t i = 8;
        while (i < length && (static_cast<unsigned char>(name[i]) | 0x20u) == static_cast<unsigned char>(entry.first[i]))
            ++i;
        if (i >= length)
            return entry.second;
    }
    return ScriptElement::Other;
}

template <size_t N>
const char* Attr(int32_t count, const char** a, const char (&key)[N])
{
    for (int32_t i = 0; i + 1 < count; i += 2) {
        if (NameIsLiteral(a[i], key))
            return a[i + 1];
    }
    return nullptr;
}

// A property element marked as an instance's own copy.
bool IsInstanceProperty(int32_t count, const char** a)
{
    const char* instance = Attr(count, a, "instance");
    return instance && ReadInt(instance) != 0;
}

constexpr const char* kPlaceholderNodeClassId = "93860A73-485E-4AB2-ADA0-F4B8673AEBF2";

// The node that stands for a node whose class could not be made.
bool IsPlaceholderNode(Node* node)
{
    if (!node || node->GetNodeKind() != 0)
        return false;
    const Effect* effect = Effect::Cast(node);
    return effect && Core::CompareNoCaseNRaw(effect->classInfo.classId.c_str(), kPlaceholderNodeClassId, SIZE_MAX) == 0;
}

// A top-level resource of this manager with exactly that id (referenced documents not asked).
Resource* FindOwnResource(const ResourceManager* manager, int32_t id)
{
    for (Resource* resource : manager->GetResources())
        if (resource->GetId() == id)
            return resource;
    return nullptr;
}

// The attributes every exposure record carries; false when the name is none of them.
bool ReadSharedExposureAttribute(ExposureSettings& x, const char* k, const char* v)
{
    if (NameIs(k, "name")) x.name = v;
    else if (NameIs(k, "groupName")) x.groupName = v;
    else if (NameIs(k, "uniqueId")) x.uniqueId = v;
    else if (NameIs(k, "sortKey")) x.sortKey = ReadInt(v);
    else if (NameIs(k, "isReadable")) x.isReadable = ReadFlag(v) ? 1 : 0;
    else return false;
    return true;
}

// Four blank-separated integers, 0 for those missing.
void ReadRect(const char* text, int32_t (&rect)[4])
{
    const char* p = text;
    for (int32_t& r : rect) {
        while (*p == ' ')
            ++p;
        r = ReadInt(p);
        while (*p && *p != ' ')
            ++p;
    }
}

void ReadNodeRect(Node* node, const char* text)
{
    int32_t rect[4] = {0, 0, 0, 0};
    ReadRect(text, rect);
    node->SetNodeGraphRect(rect);
}

} // namespace

DocXmlInterface::DocXmlInterface(DocumentLoadContext* context, Document* document, int32_t mode)
    : m_context(context), m_document(document), m_mode(mode), m_settingsOnly(mode == SettingsOnly),
      m_settingsApplied(mode == Main || mode == Merge), m_paste(mode == Paste)
{
    m_documentTimeBase = document ? document->GetTimeBase() : 100;
    m_fileTimeBase = m_paste ? m_documentTimeBase : 100;
}

DocXmlInterface::~DocXmlInterface()
{
    Core::SafeRelease(m_resourceImporter);
    for (Node* node : m_createdNodes)
        node->Release();
}

std::vector<Node*> DocXmlInterface::TakeCreatedNodes()
{
    std::vector<Node*> out;
    out.swap(m_createdNodes);
    return out;
}

void DocXmlInterface::SetTargetLayer(Layer* layer)
{
    m_layer = layer;
    m_currentOwner = layer;
}

bool DocXmlInterface::Abort(const char* message)
{
    VM_WARNING << message;
    return false;
}

int32_t DocXmlInterface::Time(int32_t t) const
{
    return ConvertTime(t, m_documentTimeBase, m_fileTimeBase);
}

int32_t DocXmlInterface::TranslateResourceId(int32_t id) const
{
    const int32_t offset = id + (m_context ? m_context->resourceIdOffset : 0);
    const int32_t low = offset & 0xFFFF;
    if (m_context && m_context->HasResourceIdMapping(low))
        return static_cast<int32_t>((static_cast<uint32_t>(offset) & 0xFFFF0000u) |
                                    (static_cast<uint32_t>(m_context->MapResourceId(low)) & 0xFFFFu));
    return offset;
}

bool DocXmlInterface::Push(const char* name, ScriptElement element)
{
    if (m_elementStackPosition + 1 >= kMaxElements)
        return Abort("Project elements nested too deeply");
    m_elementStack[++m_elementStackPosition] = name;
    m_elementIds[m_elementStackPosition] = static_cast<uint8_t>(element);
    return true;
}

bool DocXmlInterface::BeginElement(const char* name, int32_t count, const char** a, const char* /*text*/,
                                   int32_t /*line*/)
{
    if (!name || count < 0 || (count > 0 && !a))
        return Abort("Invalid element in project script");
    const ScriptElement e = m_decodedAhead ? m_decodedAhead->element : Classify(name);
    if (m_skipDepth >= 0) {
        VM_ASSERT(m_skipDepth <= m_elementStackPosition + 1) << "m_skipSubtreeElementDepth <= m_elementStackPosition";
        // Skipped nodes still count, so later scrambled class ids stay in step with the writer.
        if (e == ScriptElement::Effect && m_context)
            ++m_context->classIdCount;
        return Push(name, e);
    }
    // The elements of a node's body, nearly all of a large script, go straight to their readers.
    if (!m_inSettings && !m_settingsOnly) {
        bool ok;
        switch (e) {
        case ScriptElement::Key: ok = BeginKey(count, a); break;
        case ScriptElement::Property: case ScriptElement::PRP: ok = BeginProperty(count, a); break;
        case ScriptElement::Keyframe: ok = BeginKeyframe(count, a); break;
        case ScriptElement::PropertyGroup: case ScriptElement::GRP: ok = BeginGroup(count, a); break;
        case ScriptElement::PropertyManager: case ScriptElement::PMAN: BeginPropertyManager(); ok = true; break;
        case ScriptElement::Segment: ok = BeginSegment(count, a); break;
        case ScriptElement::Effect: ok = BeginEffect(count, a); break;
        case ScriptElement::Other: ok = true; break;
        default: return BeginOtherElement(name, e, count, a);
        }
        return ok && Push(name, e);
    }
    return BeginOtherElement(name, e, count, a);
}

bool DocXmlInterface::BeginOtherElement(const char* name, ScriptElement e, int32_t count, const char** a)
{
    bool ok = true;
    const bool full = !m_settingsOnly;
    if (e == ScriptElement::Vellamorph) {
        ok = BeginRoot(count, a);
    } else if (e == ScriptElement::Settings) {
        m_inSettings = true;
    } else if ((m_inSettings || m_renderQueueItem) &&
               (e == ScriptElement::ExportVideoProfile || e == ScriptElement::ExportVideoProfileAov)) {
        ExportVideoProfile* profile = m_renderQueueItem ? &m_renderQueueItem->profile
                                      : m_document      ? &m_document->settings.exportProfile
                                                        : nullptr;
        if (profile) {
            if (e == ScriptElement::ExportVideoProfile)
                profile->ReadStreamElement(count, a, m_fileTimeBase, m_documentTimeBase);
            else
                profile->ReadStreamAov(count, a);
        }
    } else if (e == ScriptElement::ExposedParameter) {
        const char* id = Attr(count, a, "id");
        if (m_renderQueueItem && id && *id) {
            const char* value = Attr(count, a, "value");
            m_renderQueueItem->AddExposedParameter(id, value ? value : "");
        }
    } else if (e == ScriptElement::Author) {
        if (m_document) {
            for (int32_t i = 0; i + 1 < count; i += 2) {
                if (NameIsLiteral(a[i], "name"))
                    m_document->settings.AddAuthor(Core::XmlUnescape(a[i + 1]));
            }
        }
    } else if (m_inSettings && (e == ScriptElement::ShaderCombinations || e == ScriptElement::ViewportGuide)) {
        if (m_document && e == ScriptElement::ShaderCombinations) {
            if (count >= 2 && NameIsLiteral(a[0], "entries"))
                m_document->settings.AddShaderCombinations(a[1]);
        } else if (m_document) {
            auto guide = std::make_unique<ViewportGuide>();
            if (const char* v = Attr(count, a, "id"))
                guide->id = ReadInt(v);
            if (const char* v = Attr(count, a, "dir"))
                guide->direction = ReadInt(v);
            if (const char* v = Attr(count, a, "pos"))
                guide->position = ReadInt(v);
            if (!m_document->settings.FindViewportGuide(guide->position, guide->direction))
                m_document->settings.AddViewportGuide(guide.release());
        }
    } else if (m_inSettings) {
        ok = BeginSettingsChild(name, count, a);
    } else if (!full) {
        // The settings pass reads nothing else.
    } else {
        switch (e) {
        case ScriptElement::ResourceManager: {
            if (const char* v = Attr(count, a, "numResources"))
                m_numResources = ReadInt(v);
            break;
        }
        case ScriptElement::Resource: {
            ok = BeginResource(count, a);
            break;
        }
        case ScriptElement::SubResource: {
            const char* id = Attr(count, a, "id");
            const char* file = Attr(count, a, "filename");
            m_subResources.emplace_back(ReadInt(id), file ? Core::EscapedStringToWide(file) : std::u16string());
            break;
        }
        case ScriptElement::Folder: {
            ok = BeginFolder(count, a);
            break;
        }
        case ScriptElement::FolderResource: {
            ok = BeginFolderResource(count, a);
            break;
        }
        case ScriptElement::XRefDocument: {
            const char* file = Attr(count, a, "filename");
            if (file && *file && m_document) {
                const std::u16string path = Core::EscapedStringToWide(file);
                if (!m_document->LoadXRefDocument(path))
                    VM_WARNING << "Loading XRef document " << file << " failed";
            }
            break;
        }
        case ScriptElement::RenderTargetCacheEntry: case ScriptElement::DepthTextureCacheEntry: case ScriptElement::DepthStencilCacheEntry: {
            if (ReadInt(Attr(count, a, "width")) && ReadInt(Attr(count, a, "height")) &&
                ReadInt(Attr(count, a, "format")))
                VM_WARNING << "No render target cache support in this build.";
            break;
        }
        case ScriptElement::Scene: {
            ok = BeginScene(count, a);
            break;
        }
        case ScriptElement::GlobalNodes: {
            if (!m_scene)
                return Abort("No scene for global nodes");
            m_globalNodes = m_scene->globalNodes;
            // A cleared scene keeps no global nodes: what the element holds is passed over.
            if (!m_globalNodes)
                Skip();
            break;
        }
        case ScriptElement::Layer: {
            ok = BeginLayer(count, a);
            break;
        }
        case ScriptElement::Effect: {
            ok = BeginEffect(count, a);
            break;
        }
        case ScriptElement::Instance: {
            ok = BeginInstance(count, a);
            break;
        }
        case ScriptElement::GroupConnector: case ScriptElement::IntPLink: case ScriptElement::GCLink: {
            BeginGroupElement(e, count, a);
            break;
        }
        case ScriptElement::InstanceInfo: {
            BeginInstanceInfo(count, a);
            break;
        }
        case ScriptElement::DocumentRenderQueueItem: case ScriptElement::LayerRenderQueueItem: case ScriptElement::NodeRenderQueueItem: case ScriptElement::TranscodeRenderQueueItem: {
            BeginRenderQueueItem(e, count, a);
            break;
        }
        case ScriptElement::Asset: {
            // Only documents are loaded here; an asset's description has no target.
            VM_ASSERT_FAILED("m_assetDoc") << "no asset to describe";
            break;
        }
        case ScriptElement::DisplayGroup: {
            if (m_currentOwner && m_layer) {
                auto* group = new DisplayGroup();
                if (const char* v = Attr(count, a, "name"))
                    group->name = v;
                if (const char* v = Attr(count, a, "visible"))
                    group->visible = ReadFlag(v);
                if (const char* v = Attr(count, a, "key"))
                    group->key = ReadInt(v);
                m_layer->AddDisplayGroup(group);
            }
            break;
        }
        case ScriptElement::ScratchRender: {
            if (!m_layer)
                return Abort("No layer for scratch render");
            break;
        }
        case ScriptElement::CuePointManager: {
            if (!m_layer || !m_layer->GetCuePointManager())
                return Abort("No layer for cue point manager");
            m_cuePointManager = m_layer->GetCuePointManager();
            break;
        }
        case ScriptElement::CuePoint: {
            if (!m_cuePointManager)
                return Abort("No cue point manager for cue point");
            auto* point = new CuePoint(m_cuePointManager);
            if (const char* v = Attr(count, a, "name"))
                point->name = v;
            if (const char* v = Attr(count, a, "time"))
                point->time = Time(ReadInt(v));
            if (const char* v = Attr(count, a, "colour"))
                point->colour = static_cast<uint32_t>(ReadInt(v));
            m_cuePointManager->AppendCuePoint(point);
            break;
        }
        case ScriptElement::Segment: {
            ok = BeginSegment(count, a);
            break;
        }
        case ScriptElement::PropertyManager: case ScriptElement::PMAN: {
            BeginPropertyManager();
            break;
        }
        case ScriptElement::PropertyGroup: case ScriptElement::GRP: {
            ok = BeginGroup(count, a);
            break;
        }
        case ScriptElement::Property: case ScriptElement::PRP: {
            ok = BeginProperty(count, a);
            break;
        }
        case ScriptElement::RecordPropertyValues: {
            if (m_property)
                m_property->SetRecordValues(true);
            break;
        }
        case ScriptElement::UserMinMax: case ScriptElement::ExposedParameterSettings: case ScriptElement::EmbeddedParameterSettings: case ScriptElement::RenderParameterSettings: case ScriptElement::VFXBlockParameterSettings: {
            if (!m_property) {
                VM_ASSERT_FAILED("0") << "no property for " << name;
                return false;
            }
            ApplyPropertyRecord(e, count, a);
            break;
        }
        case ScriptElement::Keyframe: {
            ok = BeginKeyframe(count, a);
            break;
        }
        case ScriptElement::Key: {
            ok = BeginKey(count, a);
            break;
        }
        case ScriptElement::ChildNode: case ScriptElement::CN: {
            ok = BeginChildNode(count, a);
            break;
        }
        case ScriptElement::InputLink: case ScriptElement::IL: {
            InputLink link;
            if (const char* v = Attr(count, a, "guid")) link.guid = v;
            if (const char* v = Attr(count, a, "childId")) link.childId = v;
            if (const char* v = Attr(count, a, "inputName")) link.inputName = v;
            if (const char* v = Attr(count, a, "exposedName")) link.exposedName = v;
            if (const char* v = Attr(count, a, "exposedOrder")) link.exposedOrder = ReadInt(v);
            if (!link.guid.empty() && !link.inputName.empty()) {
                if (m_childNode)
                    m_childNode->inputLinks.push_back(link);
                else if (m_nodeStackPosition >= 0)
                    m_nodeStack[m_nodeStackPosition]->AddInputLink(link, false);
            }
            break;
        }
        case ScriptElement::ChildLink: case ScriptElement::CL: {
            ChildLink link;
            if (const char* v = Attr(count, a, "guid")) link.guid = v;
            if (const char* v = Attr(count, a, "subNodeId")) link.subNodeId = v;
            else if (const char* n = Attr(count, a, "nid")) link.subNodeId = n;
            if (!link.guid.empty()) {
                if (m_childNode)
                    m_childNode->childLinks.push_back(link);
                else if (m_nodeStackPosition >= 0)
                    m_nodeStack[m_nodeStackPosition]->AddChildLinkRecord(link);
            }
            break;
        }
        case ScriptElement::EmbeddedNode: {
            const char* guid = Attr(count, a, "guid");
            if (guid && *guid && m_nodeStackPosition >= 0) {
                Node* node = m_nodeStack[m_nodeStackPosition];
                bool known = false;
                for (const std::string& g : node->GetEmbeddedNodeGuids())
                    known = known || g == guid;
                if (!known)
                    node->AddEmbeddedNodeGuid(guid);
            }
            break;
        }
        default:
            break;
        }
    }
    if (!ok)
        return false;
    return Push(name, e);
}

void DocXmlInterface::BeginPropertyManager()
{
    m_propertyManager = m_childNode                  ? static_cast<PropertyManager*>(m_childNode)
                        : m_nodeStackPosition >= 0   ? static_cast<PropertyManager*>(m_nodeStack[m_nodeStackPosition])
                        : m_resourceImporter         ? static_cast<PropertyManager*>(m_resourceImporter)
                                                     : nullptr;
}

bool DocXmlInterface::BeginGroup(int32_t count, const char** a)
{
    if (count >= 2 && m_propertyManager) {
        if (m_propertyGroupStackPosition + 1 >= kMaxGroups)
            return Abort("Property groups nested too deeply");
        m_groupPath[++m_propertyGroupStackPosition] = std::string_view(a[1]);
    }
    return true;
}

bool DocXmlInterface::BeginKeyframe(int32_t count, const char** a)
{
    if (!m_property) {
        VM_ASSERT_FAILED("0") << "no property for keyframe";
        return false;
    }
    if (!m_property->CreateKeyframeTrack(false))
        return Abort("Unable to create keyframe track");
    if (Core::Keyframe* track = m_property->GetKeyframes()) {
        KeyframePlan read;
        const KeyframePlan* plan = Planned<KeyframePlan>();
        if (!plan) {
            PlanKeyframe(count, a, read);
            plan = &read;
        }
        if (plan->hasPre)
            track->SetPreBehaviour(plan->pre);
        if (plan->hasPost)
            track->SetPostBehaviour(plan->post);
    }
    return true;
}

bool DocXmlInterface::BeginRoot(int32_t count, const char** a)
{
    if (m_rootSeen)
        return Abort("Multiple doc root nodes");
    m_rootSeen = true;
    for (int32_t i = 0; i + 1 < count; i += 2) {
        const char* k = a[i];
        const char* v = a[i + 1];
        if (NameIsLiteral(k, "guid")) {
            if (m_document && m_mode != Merge)
                m_document->settings.projectGuid = v;
        } else if (NameIsLiteral(k, "version")) {
            m_version = ReadInt(v);
        } else if (NameIsLiteral(k, "isCompiledProject")) {
            if (m_context)
                m_context->isCompiledProject = ReadFlag(v) ? 1 : 0;
        } else if (NameIsLiteral(k, "build")) {
            m_build = v;
            m_packedBuild = PackBuildNumber(m_build);
            if (m_context)
                m_context->build = v;
        } else if (NameIsLiteral(k, "timeBase")) {
            const int32_t base = ReadInt(v);
            if (base < 0)
                return Abort("Invalid time base");
            m_fileTimeBase = base == 0 ? 100 : base;
        }
    }
    if (m_mode == Merge && m_context && m_context->isCompiledProject)
        return Abort("A compiled project cannot be merged");
    return true;
}

bool DocXmlInterface::BeginSettingsChild(const char* name, int32_t count, const char** a)
{
    if (!m_document || m_settingsApplied)
        return true;
    m_document->settings.ReadStreamElement(name, count, a, m_packedBuild);
    return true;
}

bool DocXmlInterface::BeginResource(int32_t count, const char** a)
{
    m_subResources.clear();
    Core::SafeRelease(m_resourceImporter);
    const char* id = Attr(count, a, "id");
    const char* classId = Attr(count, a, "classId");
    const char* exdesc = Attr(count, a, "exdesc");
    const char* reflect = Attr(count, a, "reflectChanges");
    m_resourceId = id ? ReadInt(id) + (m_context ? m_context->resourceIdOffset : 0) : -1;
    m_resourceClassId = classId ? classId : "";
    m_resourceExdesc = exdesc ? exdesc : "";
    m_reflectChanges = ReadFlag(reflect);
    if (m_resourceId >= 0 && classId && m_document && m_document->resourceManager) {
        FactoryManager* factories =
            m_document->factoryManager ? m_document->factoryManager : FactoryManager::GetInstance();
        if (factories)
            m_resourceImporter = factories->CreateResourceImporter(classId);
        if (!m_resourceImporter)
            VM_ASSERT_FAILED("m_resourceImporter") << "unable to create resourceImporter: " << classId;
    }
    return true;
}

Resource* DocXmlInterface::FindSharedResource() const
{
    const std::string classId = m_resourceImporter->GetClassGuid();
    for (uint32_t i = 0; i < Document::GetNumLoadedDocuments(); ++i) {
        Document* other = Document::GetLoadedDocument(i);
        if (!other || other == m_document || !other->resourceManager)
            continue;
        for (Resource* resource : other->resourceManager->GetResources()) {
            if (resource->GetId() != m_resourceId)
                continue;
            ResourceImporter* importer = resource->GetImporter();
            if (importer && Core::CompareNoCase(importer->GetClassGuid(), classId) == 0)
                return resource;
        }
    }
    return nullptr;
}

void DocXmlInterface::AddPlaceholderSubResources(Resource* resource) const
{
    for (const auto& [id, fileName] : m_subResources) {
        // A sub-resource is named by the high half of a reference value.
        if (id < 1 || id > 0xFFFF) {
            VM_WARNING << "Invalid sub-resource id " << id;
            continue;
        }
        auto* importer = new DummyResourceImporter();
        Resource* made = nullptr;
        importer->Load(&made);
        importer->Release();
        auto* sub = static_cast<DummyResource*>(made);
        sub->fileName = fileName;
        sub->SetId(id);
        sub->SetParent(resource);
        resource->AddSubResource(sub);
        sub->Release();
    }
}

bool DocXmlInterface::EndResource()
{
    if (!m_resourceImporter || m_resourceId < 0) {
        VM_ASSERT_FAILED("m_resourceImporter && m_resourceId >= 0") << "unable to load resource";
        if (!m_resourceImporter)
            return false;
    }
    ResourceManager* manager = m_document ? m_document->resourceManager : nullptr;
    auto forget = [this] {
        m_subResources.clear();
        Core::SafeRelease(m_resourceImporter);
        m_resourceId = -1;
        m_resourceExdesc.clear();
    };
    if (!manager || m_resourceId < 0) {
        forget();
        return true;
    }
    // The start-up's documents share what another loaded document already holds, unless this
    // manager already uses the id for something else.
    if (m_mode == Main && !FindOwnResource(manager, m_resourceId)) {
        if (Resource* shared = FindSharedResource()) {
            manager->AddResource(shared);
            forget();
            return true;
        }
    }
    Core::PerfTimer timer(true);
    Resource* resource = nullptr;
    if (!m_resourceImporter->Load(&resource) || !resource) {
        VM_WARNING << "unable to create resource";
        Core::SafeRelease(resource);
        ResourceImporter* placeholder = ResourceManager::MakePlaceholderFor(m_resourceImporter);
        m_resourceImporter->Release();
        m_resourceImporter = placeholder;
        m_resourceImporter->Load(&resource);
    }
    timer.Tick();
    if (!resource) {
        forget();
        return true;
    }
    resource->SetId(m_resourceId);
    if (!m_resourceExdesc.empty())
        resource->SetExdesc(m_resourceExdesc);

    Resource* same = nullptr;
    const std::u16string fileName = resource->GetFileName();
    if (m_context && (m_context->loadFlags & DocumentLoadContext::kReuseResources) && !fileName.empty()) {
        for (Resource* existing : manager->GetResources()) {
            if (Core::CompareNoCaseW(existing->GetFileName(), fileName) == 0 &&
                Core::CompareNoCase(existing->GetClassGuid(), resource->GetClassGuid()) == 0) {
                same = existing;
                break;
            }
        }
    }
    if (same) {
        if (m_context)
            m_context->AddResourceIdMapping(m_resourceId, same->GetId());
    } else {
        const int32_t fileId = m_resourceId;
        const int32_t newId = manager->GetFreeResourceId();
        resource->SetId(newId);
        if (m_context)
            m_context->AddResourceIdMapping(fileId, newId);
        manager->AddResource(resource);
        ResourceCallback* callback = m_document->resourceCallback;
        const int32_t offset = m_context ? m_context->resourceIdOffset : 0;
        if (callback && !(m_context && m_context->withholdLoadingScreens)) {
            if (fileId == m_document->settings.loadingScreenResource + offset)
                callback->SetLoadingScreenResource(resource);
            else if (fileId == m_document->settings.loadingScreenResource2 + offset)
                callback->SetSecondLoadingScreenResource(resource);
        }
        if (callback && !(m_context && m_context->ownScene)) {
            const float fraction =
                m_numResources > 0
                    ? std::min(1.0f, static_cast<float>(manager->GetNumResources()) / static_cast<float>(m_numResources))
                    : 0.5f;
            callback->OnLoadProgress(resource, fraction);
        }
        if (!m_subResources.empty() && resource->IsOfClass(DummyResource::kClassGuid))
            AddPlaceholderSubResources(resource);
    }
    const double seconds = timer.GetElapsedSeconds();
    VM_MESSAGE << "Resource " << Core::WideToEscapedString(fileName) << " load took " << seconds << " seconds.";
    resource->SetLoadTime(static_cast<float>(seconds));
    resource->SetReflectChanges(m_reflectChanges);
    resource->Release();
    forget();
    return true;
}

bool DocXmlInterface::BeginFolder(int32_t count, const char** a)
{
    ResourceManager* manager = m_document ? m_document->resourceManager : nullptr;
    if (m_folderStackPosition + 1 >= kMaxFolders)
        return Abort("Resource folders nested too deeply");
    if (!manager) {
        m_folderStack[++m_folderStackPosition] = nullptr;
        return true;
    }
    const char* nameText = Attr(count, a, "name");
    std::u16string name = nameText ? Core::EscapedStringToWide(nameText) : std::u16string();
    if (name.empty())
        name = u"Unnamed";
    const bool expanded = ReadFlag(Attr(count, a, "expanded"));
    ResourceFolder* open = m_folderStackPosition >= 0 ? m_folderStack[m_folderStackPosition] : nullptr;
    ResourceFolder* folder = nullptr;
    if (!open) {
        folder = manager->FindTopFolderByName(name);
        if (!folder) {
            folder = new ResourceFolder();
            folder->name = name;
            folder->expanded = expanded;
            manager->AddFolder(folder);
            folder->Release();
        }
    } else {
        folder = open->FindFolderByName(name);
        if (!folder) {
            folder = new ResourceFolder();
            folder->name = name;
            folder->expanded = expanded;
            open->AddFolder(folder);
            folder->Release();
        }
    }
    m_folderStack[++m_folderStackPosition] = folder;
    return true;
}

bool DocXmlInterface::BeginFolderResource(int32_t count, const char** a)
{
    const char* idText = Attr(count, a, "id");
    if (!idText || ReadInt(idText) == -1)
        return true;
    ResourceFolder* folder = m_folderStackPosition >= 0 ? m_folderStack[m_folderStackPosition] : nullptr;
    if (!folder) {
        VM_WARNING << "Invalid folder";
        return true;
    }
    const int32_t fileId = ReadInt(idText) + (m_context ? m_context->resourceIdOffset : 0);
    ResourceManager* manager = m_document ? m_document->resourceManager : nullptr;
    Resource* resource = nullptr;
    if (manager && m_context && m_context->HasResourceIdMapping(fileId))
        resource = manager->FindResourceById(m_context->MapResourceId(fileId));
    if (!resource) {
        VM_WARNING << "Invalid resource for folder";
        return true;
    }
    if (manager->FindFolderOfResource(resource)) {
        VM_WARNING << "Resource already has a folder";
        return true;
    }
    folder->AddResource(resource);
    return true;
}

bool DocXmlInterface::BeginScene(int32_t count, const char** a)
{
    if (!m_document)
        return true;
    if (m_mode == Merge && m_document->GetNumScenes() > 0) {
        m_scene = m_document->GetScene(0);
    } else {
        auto* scene = new Scene();
        m_document->AddScene(scene);
        scene->Release();
        if (const char* v = Attr(count, a, "name"))
            scene->SetName(v);
        scene->SetProgress(ReadFlag(Attr(count, a, "progress")));
        if (const char* v = Attr(count, a, "id")) {
            const int32_t id = ReadInt(v);
            scene->SetId(id);
            if (id >= Scene::GetIdCounter() && id < INT32_MAX)
                Scene::SetIdCounter(id + 1);
        }
        m_scene = scene;
    }
    m_currentOwner = m_scene;
    return true;
}

bool DocXmlInterface::BeginLayer(int32_t count, const char** a)
{
    if (!m_scene)
        return Abort("No scene for layer");
    auto* layer = new Layer();
    std::string guid;
    for (int32_t i = 0; i + 1 < count; i += 2) {
        const char* k = a[i];
        const char* v = a[i + 1];
        if (NameIsLiteral(k, "name")) layer->SetName(v);
        else if (NameIsLiteral(k, "expanded")) layer->SetExpanded(ReadFlag(v));
        else if (NameIsLiteral(k, "visible")) layer->SetVisible(ReadFlag(v));
        else if (NameIsLiteral(k, "solo")) layer->SetSolo(ReadFlag(v));
        else if (NameIsLiteral(k, "guid")) guid = v;
        else if (NameIsLiteral(k, "colour")) layer->colour = ReadInt(v);
    }
    bool keep = !guid.empty() && m_mode != Merge;
    if (!guid.empty() && m_context && (m_context->loadFlags & DocumentLoadContext::kReplaceLayers)) {
        while (Layer* old = m_scene->FindLayerByGuid(guid)) {
            // The open layer and its open nodes are in use: deleting them now would leave the
            // loader pointing at freed objects.
            if (old == m_layer || m_nodeStackPosition >= 0 || IsRenderQueueTarget(old)) {
                layer->Release();
                return Abort("Layer replaces a layer that is still open");
            }
            m_scene->DeleteLayer(old);
            keep = true;
        }
    }
    if (keep) {
        layer->SetGuid(guid);
    } else {
        layer->GenerateNewGuid();
        if (!guid.empty())
            m_layerGuidMap.emplace_back(guid, layer->guid);
    }
    m_scene->AddLayer(layer);
    m_layer = layer;
    m_currentOwner = layer;
    return true;
}

void DocXmlInterface::ApplyEffectText(Node* node, int32_t count, const char** a, bool& hasGuid) const
{
    for (int32_t i = 0; i + 1 < count; i += 2) {
        const char* k = a[i];
        const char* v = a[i + 1];
        if (NameIsLiteral(k, "expanded")) node->SetExpanded(ReadFlag(v));
        else if (NameIsLiteral(k, "thumbExpanded")) node->SetThumbExpanded(ReadFlag(v));
        else if (NameIsLiteral(k, "visible")) node->SetVisibleFlag(ReadFlag(v));
        else if (NameIsLiteral(k, "nodegraphVisible")) node->SetNodeGraphVisible(ReadFlag(v));
        else if (NameIsLiteral(k, "exdesc")) node->SetExtraDescription(v);
        else if (NameIsLiteral(k, "name")) node->SetName(Core::XmlUnescape(v));
        else if (NameIsLiteral(k, "guid")) { node->SetGuid(v); hasGuid = true; }
        else if (NameIsLiteral(k, "internalId")) node->SetInternalId(v);
        else if (NameIsLiteral(k, "displayGroupKey")) node->SetDisplayGroupKey(ReadInt(v));
        else if (NameIsLiteral(k, "keyframeColour")) node->SetKeyframeColour(ReadInt(v));
        else if (NameIsLiteral(k, "pinned")) node->SetPinned(ReadInt(v));
        else if (NameIsLiteral(k, "rect")) ReadNodeRect(node, v);
    }
}

Node* DocXmlInterface::CreateNodeOfClass(const char* classText, uint32_t classIndex, FactoryManager* factories) const
{
    // Ids are nearly always written as registered: the node is made at once, and only an id
    // no factory knows is taken for a scrambled one and restored.
    Node* node = *classText ? factories->CreateEffect(classText) : nullptr;
    if (node || !m_context || factories->HasEffectClass(classText))
        return node;
    const char* restored = m_context->RestoreClassIdText(classText, classIndex, factories);
    return *restored ? factories->CreateEffect(restored) : nullptr;
}

bool DocXmlInterface::BeginEffect(int32_t count, const char** a)
{
    const EffectPlan* plan = Planned<EffectPlan>();
    const char* classText = plan ? (plan->classIdAttribute >= 0 ? a[plan->classIdAttribute] : nullptr)
                                 : Attr(count, a, "classId");
    FactoryManager* factories = m_document && m_document->factoryManager ? m_document->factoryManager
                                                                          : FactoryManager::GetInstance();
    // Every class id counts, in order, for the ids scrambled with the count.
    const uint32_t classIndex = classText && m_context ? m_context->classIdCount++ : 0;
    if (!(m_currentOwner && m_layer) && !m_globalNodes)
        return Abort("No layer for effect");
    Node* node = count > 0 && factories && classText ? CreateNodeOfClass(classText, classIndex, factories) : nullptr;
    if (!node) {
        VM_WARNING << "unable to create effect";
        Skip();
        return true;
    }
    if (m_nodeStackPosition + 1 >= kMaxNodes) {
        node->Release();
        return Abort("Nodes nested too deeply");
    }
    if (const Effect* effect = Effect::Cast(node); effect && effect->classInfo.category == "Deprecated") {
        VM_WARNING << "Composition: \"" << (m_layer ? m_layer->name : std::string()) << "\" is using the \""
                   << effect->classInfo.name << "\", node, which has been deprecated.";
    }
    node->SetProjectVersion(m_version);
    bool hasGuid = false;
    if (plan) {
        const uint32_t f = plan->fields;
        if (f & EffectPlan::kExpanded) node->SetExpanded(plan->expanded != 0);
        if (f & EffectPlan::kThumbExpanded) node->SetThumbExpanded(plan->thumbExpanded != 0);
        if (f & EffectPlan::kVisible) node->SetVisibleFlag(plan->visible != 0);
        if (f & EffectPlan::kNodeGraphVisible) node->SetNodeGraphVisible(plan->nodeGraphVisible != 0);
        if (f & EffectPlan::kExdesc) node->SetExtraDescription(a[plan->exdesc]);
        if (f & EffectPlan::kName) {
            if (f & EffectPlan::kNameEscaped)
                node->SetName(Core::XmlUnescape(a[plan->name]));
            else
                node->SetName(a[plan->name]);
        }
        if (f & EffectPlan::kGuid) {
            node->SetGuid(a[plan->guid]);
            hasGuid = true;
        }
        if (f & EffectPlan::kInternalId) node->SetInternalId(a[plan->internalId]);
        if (f & EffectPlan::kDisplayGroupKey) node->SetDisplayGroupKey(plan->displayGroupKey);
        if (f & EffectPlan::kKeyframeColour) node->SetKeyframeColour(plan->keyframeColour);
        if (f & EffectPlan::kPinned) node->SetPinned(plan->pinned);
        if (f & EffectPlan::kRect) node->SetNodeGraphRect(plan->rect);
    } else {
        ApplyEffectText(node, count, a, hasGuid);
    }
    if (!hasGuid)
        node->GenerateNewGuid();
    Node* parent = m_nodeStackPosition >= 0 ? m_nodeStack[m_nodeStackPosition] : nullptr;
    if (parent) {
        parent->AddSubNode(node);
        node->Release();
    } else if (m_paste) {
        m_createdNodes.push_back(node);
    } else if (m_globalNodes) {
        m_globalNodes->AddNode(node);
        node->Release();
    } else {
        m_layer->AddNode(node);
        node->Release();
    }
    m_nodeStack[++m_nodeStackPosition] = node;
    m_nodeIsPlaceholder[m_nodeStackPosition] = IsPlaceholderNode(node);
    m_childNode = nullptr;
    m_currentOwner = node;
    if (m_document && m_document->resourceCallback)
        m_document->resourceCallback->OnLoadProgress(nullptr, 1.0f);
    return true;
}

bool DocXmlInterface::EndEffect()
{
    if (m_nodeStackPosition < 0) {
        VM_ASSERT_FAILED("m_nodeStackPosition >= 0") << "No effect to exit from";
        return false;
    }
    Node* node = m_nodeStack[m_nodeStackPosition];
    node->UpdateProperties(0.0f);
    node->UpgradeProperties(m_context);
    node->OnLoaded();
    if (!m_paste && !node->Initialise())
        VM_WARNING << "unable to create/initialise effect";
    node->RemapInputLinksToRenamedInputs();
    PopNode();
    return true;
}

void DocXmlInterface::PopNode()
{
    --m_nodeStackPosition;
    m_childNode = nullptr;
}

bool DocXmlInterface::BeginSegment(int32_t count, const char** a)
{
    if (count < 4 || !m_currentOwner)
        return Abort("No node for timesegment");
    SegmentPlan read;
    const SegmentPlan* plan = Planned<SegmentPlan>();
    if (!plan) {
        PlanSegment(count, a, read);
        plan = &read;
    }
    const int32_t start = plan->start, end = plan->end, offset = plan->offset, anchors = plan->anchors,
                  uid = plan->uid;
    const std::string name = plan->name >= 0 ? std::string(a[plan->name]) : std::string();
    FXBase::Time* time = nullptr;
    Node* node = m_nodeStackPosition >= 0 ? m_nodeStack[m_nodeStackPosition] : nullptr;
    if (m_layer && m_currentOwner == m_layer)
        time = &m_layer->time;
    else if (node && m_currentOwner == node)
        time = &node->GetTime();
    if (!time) {
        VM_WARNING << "No node for timesegment";
        return true;
    }
    auto* segment = new TimeSegment();
    // One call sets both ends, so a range starting after the default end stays as written.
    segment->SetRange(Time(start), Time(end));
    segment->SetStartOffset(Time(offset));
    segment->SetName(name);
    segment->uid = uid;
    if (time != &m_layer->time)
        segment->SetAnchors((anchors & 1) != 0, (anchors & 2) != 0);
    time->AddSegment(segment);
    if (time == &m_layer->time)
        time->RemoveDuplicateSegments();
    for (uint32_t i = 0; i < time->GetNumSegments(); ++i) {
        if (time->GetSegment(i) == segment) {
            segment->uid = uid;
            segment->SetName(name);
        }
    }
    return true;
}

bool DocXmlInterface::BeginChildNode(int32_t count, const char** a)
{
    if (m_nodeStackPosition < 0)
        return Abort("No effect for childnode");
    Node* node = m_nodeStack[m_nodeStackPosition];
    const char* uid = Attr(count, a, "uid");
    if (!uid)
        uid = Attr(count, a, "nodeUniqueId");
    Node::ChildNode* child = node->FindChildNodeByUid(uid ? uid : "");
    if (!child) {
        child = new Node::ChildNode(node);
        child->rect[0] = 0;
        child->rect[1] = 30;
        child->rect[2] = 130;
        child->rect[3] = 60;
        child->uid = uid ? uid : "";
        node->AddChildNode(child);
    }
    for (int32_t i = 0; i + 1 < count; i += 2) {
        const char* k = a[i];
        const char* v = a[i + 1];
        if (NameIsLiteral(k, "name") || NameIsLiteral(k, "nodeName")) child->name = v;
        else if (NameIsLiteral(k, "visible")) child->visible = ReadFlag(v);
        else if (NameIsLiteral(k, "rl") || NameIsLiteral(k, "rectLeft")) child->rect[0] = ReadInt(v);
        else if (NameIsLiteral(k, "rt") || NameIsLiteral(k, "rectTop")) child->rect[1] = ReadInt(v);
        else if (NameIsLiteral(k, "rr") || NameIsLiteral(k, "rectRight")) child->rect[2] = ReadInt(v);
        else if (NameIsLiteral(k, "rb") || NameIsLiteral(k, "rectBottom")) child->rect[3] = ReadInt(v);
    }
    m_childNode = child;
    return true;
}

namespace {

// A property of the stored kind, with the stored value as its default and no variable.
Property* MakeStoredProperty(int32_t type, const std::string& name, const std::string& value)
{
    switch (type) {
    case Property::kTypeString: {
        auto* p = new PropertyString();
        p->Init(name, value, nullptr);
        return p;
    }
    case Property::kTypeNumber: {
        auto* p = new PropertyNumber();
        p->InitFloat(name, value.empty() ? "0" : value, nullptr);
        return p;
    }
    case Property::kTypeResource: {
        auto* p = new PropertyResource();
        p->Init(name, value.empty() ? "0" : value, nullptr);
        return p;
    }
    default: return nullptr;
    }
}

} // namespace

bool DocXmlInterface::CreateMissingApplies(int32_t count, const char** a) const
{
    Node* node = CurrentNode();
    if (node && m_nodeIsPlaceholder[m_nodeStackPosition])
        return true;
    if (m_resourceImporter &&
        Core::CompareNoCase(m_resourceImporter->GetClassGuid(), DummyResourceImporter::kClassGuid) == 0)
        return true;
    if (node && node->KeepsUnknownProperties())
        return true;
    if (m_decodedAhead)
        return m_decodedAhead->instance != 0;
    return IsInstanceProperty(count, a);
}

Property* DocXmlInterface::FindOrCreateStoredProperty(const std::string& name, int32_t count, const char** a,
                                                      PropertyGroup*& innermost)
{
    PropertyGroup* group = nullptr;
    for (int32_t d = 0; d <= m_propertyGroupStackPosition; ++d) {
        const std::string_view groupName = m_groupPath[d];
        PropertyGroup* next = d == 0 ? m_propertyManager->FindGroupStr(groupName) : group->FindSubGroup(groupName);
        if (!next) {
            next = new PropertyGroup(std::string(groupName));
            if (d == 0)
                m_propertyManager->AddGroup(next);
            else
                group->AddSubGroup(next);
            next->Release();
        }
        group = next;
    }
    innermost = group;
    if (Property* found = group->FindPropertyStr(name))
        return found;
    const char* typeText = Attr(count, a, "propertyType");
    const char* value = Attr(count, a, "value");
    Property* made = MakeStoredProperty(typeText ? ReadInt(typeText) : Property::kTypeNumber, name, value ? value : "");
    if (made)
        group->AddProperty(made);
    return made;
}

Property* DocXmlInterface::FindDeclaredProperty(std::string_view name, PropertyGroup*& deepest) const
{
    Property* found = nullptr;
    PropertyGroup* group = nullptr;
    deepest = nullptr;
    for (int32_t d = 0; d <= m_propertyGroupStackPosition; ++d) {
        const std::string_view groupName = m_groupPath[d];
        PropertyGroup* named = d == 0 ? m_propertyManager->FindGroupStr(groupName) : group->FindSubGroup(groupName);
        // A group that kept the name as an alias counts only when none has the name itself.
        PropertyGroup* next = named                                                   ? named
                              : d == 0 ? m_propertyManager->FindGroupByAlias(groupName)
                                       : group->FindSubGroupByAlias(groupName);
        if (!next)
            break;
        Property* here = nullptr;
        if (named) {
            here = FindByName(named->properties, name);
            if (!here)
                here = FindByAlias(named->properties, name);
        }
        if (!here && !found) {
            // Every group that kept this name as an alias, in order.
            const uint32_t n = d == 0 ? m_propertyManager->GetNumGroups() : group->GetNumGroups();
            for (uint32_t g = 0; g < n; ++g) {
                PropertyGroup* candidate = d == 0 ? m_propertyManager->GetGroup(g) : group->GetGroup(g);
                if (!candidate || !candidate->HasAlias(groupName))
                    continue;
                here = FindByName(candidate->properties, name);
                if (!here)
                    here = FindByAlias(candidate->properties, name);
                if (here)
                    break;
            }
        }
        if (here)
            found = here;
        group = next;
        deepest = next;
    }
    return found;
}

bool DocXmlInterface::BeginProperty(int32_t count, const char** a)
{
    if (count < 2 || m_propertyGroupStackPosition < 0 || !m_propertyManager)
        return true;
    const PropertyPlan* plan = Planned<PropertyPlan>();
    // A short name read ahead is taken from the record, which this thread reads anyway.
    const std::string_view name = !plan                                         ? std::string_view(a[1])
                                  : plan->nameLength < PropertyPlan::kNameRoom ? std::string_view(plan->name, plan->nameLength)
                                                                               : std::string_view(a[1], plan->nameLength);
    Node* node = CurrentNode();
    PropertyGroup* deepest = nullptr;
    Property* found = CreateMissingApplies(count, a) ? FindOrCreateStoredProperty(std::string(name), count, a, deepest)
                                                     : FindDeclaredProperty(name, deepest);
    if (!found && node)
        found = node->ResolveUnknownProperty(deepest, std::string(name));
    if (!found) {
        Skip();
        return true;
    }
    m_property = found;
    if (plan) {
        for (uint32_t s = 0; s < plan->actions; ++s) {
            const PropertyPlan::Action& action = plan->action[s];
            if (action.step == PropertyPlan::kValue)
                ApplyPropertyValue(found, a + action.attribute, &action, node);
            else if (action.step == PropertyPlan::kGroupVisible)
                found->SetGroupVisible(action.flag != 0);
            else
                found->SetLocked(action.flag != 0);
        }
        return true;
    }
    for (int32_t i = 2; i + 1 < count; i += 2) {
        const char* k = a[i];
        const char* v = a[i + 1];
        if (NameIsLiteral(k, "value"))
            ApplyPropertyValue(found, a + i + 1, nullptr, node);
        else if (NameIsLiteral(k, "groupVisible"))
            found->SetGroupVisible(ReadFlag(v));
        else if (NameIsLiteral(k, "locked"))
            found->SetLocked(ReadFlag(v));
    }
    return true;
}

void DocXmlInterface::ApplyPropertyValue(Property* found, const char* const* value, const PropertyPlan::Action* action,
                                         Node* node)
{
    const int32_t type = found->GetPropertyType();
    if (type == Property::kTypeResource) {
        const int32_t id = ReadInt(*value);
        if (id != 0)
            found->SetValueFromString(std::to_string(TranslateResourceId(id)));
    } else if (type == Property::kTypeString) {
        std::string text = *value;
        for (char& c : text) {
            if (static_cast<unsigned char>(c) == 0xA2)
                c = '"';
        }
        found->SetValueFromString(text);
    } else {
        const int32_t channelsBefore = found->GetNumChannels();
        if (type == Property::kTypeNumber && action && action->flag) {
            // The text was one plain decimal, read ahead.
            static_cast<PropertyNumber*>(found)->SetSingleValue(action->number);
        } else {
            found->SetValueFromText(*value);
        }
        if (type == Property::kTypeNumber)
            AfterNumberValue(static_cast<PropertyNumber*>(found), channelsBefore, node);
    }
    found->SetValueLoaded(true);
}

void DocXmlInterface::AfterNumberValue(PropertyNumber* number, int32_t channelsBefore, Node* node)
{
    // Colours were stored with three HSV channels after the four RGBA ones.
    if (channelsBefore == 7 && number->GetNumChannels() == 4 && node) {
        PropertyQuery query(PropertyQuery::kWidget, number);
        if (node->GetPropertyUI(query) && query.widget == PropertyQuery::kWidgetColour)
            number->AddHsvChannels();
    }
    if (number->GetNumChannels() == 1 && !number->isInt) {
        const float value = number->values[0];  // the one channel there is
        if (value > number->GetRangeMax())
            number->SetRangeMax(value);
        if (value < number->GetRangeMin())
            number->SetRangeMin(value);
    }
}

void DocXmlInterface::ApplyPropertyRecord(ScriptElement e, int32_t count, const char** a)
{
    Property* p = m_property;
    if (e == ScriptElement::UserMinMax) {
        p->SetFlag(kUserMinMax, true);
        if (const char* v = Attr(count, a, "min"))
            p->userMin = p->artnetMinVal = ReadFloat(v);
        if (const char* v = Attr(count, a, "max"))
            p->userMax = p->artnetMaxVal = ReadFloat(v);
        return;
    }
    if (e == ScriptElement::ExposedParameterSettings) {
        ExposureSettings& x = p->exposure[kExposureExposed];
        for (int32_t i = 0; i + 1 < count; i += 2) {
            const char* k = a[i];
            const char* v = a[i + 1];
            if (ReadSharedExposureAttribute(x, k, v)) continue;
            else if (NameIs(k, "isExported")) p->SetExported(kExposureExposed, ReadFlag(v));
            else if (NameIs(k, "artnetLocation")) p->artnetLocation = ReadInt(v);
            else if (NameIs(k, "dmxOffset")) x.dmxOffset = ReadInt(v);
            else if (NameIs(k, "dmx16")) x.dmx16 = ReadInt(v);
            else if (NameIs(k, "minVal")) x.minVal = p->artnetMinVal = ReadFloat(v);
            else if (NameIs(k, "maxVal")) x.maxVal = p->artnetMaxVal = ReadFloat(v);
            else if (NameIs(k, "artnetMinVal")) p->artnetMinVal = ReadFloat(v);
            else if (NameIs(k, "artnetMaxVal")) p->artnetMaxVal = ReadFloat(v);
        }
        return;
    }
    const ExposureKind kind = e == ScriptElement::EmbeddedParameterSettings ? kExposureEmbedded
                              : e == ScriptElement::RenderParameterSettings ? kExposureRender
                                                                            : kExposureVFXBlock;
    ExposureSettings& x = p->exposure[kind];
    for (int32_t i = 0; i + 1 < count; i += 2) {
        const char* k = a[i];
        const char* v = a[i + 1];
        if (ReadSharedExposureAttribute(x, k, v)) continue;
        else if (NameIs(k, "minVal")) x.minVal = ReadFloat(v);
        else if (NameIs(k, "maxVal")) x.maxVal = ReadFloat(v);
        else if (NameIs(k, "isExported")) p->SetExported(kind, ReadFlag(v));
    }
    const bool clash = x.isExported && (kind == kExposureEmbedded ? p->exposure[kExposureExposed].isExported
                                                                   : p->exposure[kExposureEmbedded].isExported);
    if (clash) {
        VM_WARNING << "Property : " << p->name
                   << " is exposed both to the asset and embed, and globally. Forcing to asset/embed only.";
        if (kind == kExposureEmbedded)
            p->SetExported(kExposureExposed, false);
        else
            x.isExported = false;
    }
}

void DocXmlInterface::EndProperty()
{
    if (m_property && m_property->GetBoundVariable()) {
        if (Node* node = m_property->GetNode()) {
            m_property->Update(0.0f, true);
            node->PropertyChanged(m_property);
        }
    }
    m_property = nullptr;
}

size_t DocXmlInterface::PropertyPlan::UsedBytes() const
{
    return offsetof(PropertyPlan, action) + actions * sizeof(Action);
}

bool DocXmlInterface::PlanProperty(int32_t count, const char** a, PropertyPlan& out, uint8_t& instance)
{
    // Value indices are kept in 16 bits.
    if (count < 2 || count > 0xFFFF || !a[1])
        return false;
    const size_t length = std::strlen(a[1]);
    if (length > UINT32_MAX)
        return false;
    out.nameLength = static_cast<uint32_t>(length);
    if (length < PropertyPlan::kNameRoom)
        std::memcpy(out.name, a[1], length);
    // The first instance attribute marks the element, wherever it stands.
    const char* instanceText = NameIsLiteral(a[0], "instance") ? a[1] : nullptr;
    for (int32_t i = 2; i + 1 < count; i += 2) {
        const char* k = a[i];
        const char* v = a[i + 1];
        PropertyPlan::Action action{PropertyPlan::kValue, 0, static_cast<uint16_t>(i + 1), 0.0f};
        // The first letter picks the one name worth comparing.
        switch (*k | 0x20) {
        case 'i':
            if (!instanceText && NameIsLiteral(k, "instance"))
                instanceText = v;
            continue;
        case 'v':
            if (!NameIsLiteral(k, "value"))
                continue;
            {
                const char* stop;
                if (v && Core::TryParsePlainDecimalFloat(v, action.number, stop) && *stop == '\0')
                    action.flag = 1;
                else
                    action.number = 0.0f;
            }
            break;
        case 'g':
            if (!NameIsLiteral(k, "groupVisible"))
                continue;
            action.step = PropertyPlan::kGroupVisible;
            action.flag = ReadFlag(v) ? 1 : 0;
            break;
        case 'l':
            if (!NameIsLiteral(k, "locked"))
                continue;
            action.step = PropertyPlan::kLocked;
            action.flag = ReadFlag(v) ? 1 : 0;
            break;
        default:
            continue;
        }
        if (out.actions == PropertyPlan::kMaxSteps)
            return false;
        out.action[out.actions++] = action;
    }
    instance = instanceText && ReadInt(instanceText) != 0 ? 1 : 0;
    return true;
}

void DocXmlInterface::PlanEffect(int32_t count, const char** a, EffectPlan& out)
{
    for (int32_t i = 0; i + 1 < count; i += 2) {
        const char* k = a[i];
        const char* v = a[i + 1];
        switch (*k | 0x20) {
        case 'c':
            if (out.classIdAttribute < 0 && NameIsLiteral(k, "classId"))
                out.classIdAttribute = i + 1;
            break;
        case 'e':
            if (NameIsLiteral(k, "expanded")) {
                out.expanded = ReadFlag(v) ? 1 : 0;
                out.fields |= EffectPlan::kExpanded;
            } else if (NameIsLiteral(k, "exdesc")) {
                out.exdesc = i + 1;
                out.fields |= EffectPlan::kExdesc;
            }
            break;
        case 't':
            if (NameIsLiteral(k, "thumbExpanded")) {
                out.thumbExpanded = ReadFlag(v) ? 1 : 0;
                out.fields |= EffectPlan::kThumbExpanded;
            }
            break;
        case 'v':
            if (NameIsLiteral(k, "visible")) {
                out.visible = ReadFlag(v) ? 1 : 0;
                out.fields |= EffectPlan::kVisible;
            }
            break;
        case 'n':
            if (NameIsLiteral(k, "nodegraphVisible")) {
                out.nodeGraphVisible = ReadFlag(v) ? 1 : 0;
                out.fields |= EffectPlan::kNodeGraphVisible;
            } else if (NameIsLiteral(k, "name")) {
                out.name = i + 1;
                out.fields |= EffectPlan::kName;
                // Unescaping only ever replaces entities, which all start with '&'.
                if (std::strchr(v, '&'))
                    out.fields |= EffectPlan::kNameEscaped;
                else
                    out.fields &= ~uint32_t{EffectPlan::kNameEscaped};
            }
            break;
        case 'g':
            if (NameIsLiteral(k, "guid")) {
                out.guid = i + 1;
                out.fields |= EffectPlan::kGuid;
            }
            break;
        case 'i':
            if (NameIsLiteral(k, "internalId")) {
                out.internalId = i + 1;
                out.fields |= EffectPlan::kInternalId;
            }
            break;
        case 'd':
            if (NameIsLiteral(k, "displayGroupKey")) {
                out.displayGroupKey = ReadInt(v);
                out.fields |= EffectPlan::kDisplayGroupKey;
            }
            break;
        case 'k':
            if (NameIsLiteral(k, "keyframeColour")) {
                out.keyframeColour = ReadInt(v);
                out.fields |= EffectPlan::kKeyframeColour;
            }
            break;
        case 'p':
            if (NameIsLiteral(k, "pinned")) {
                out.pinned = ReadInt(v);
                out.fields |= EffectPlan::kPinned;
            }
            break;
        case 'r':
            if (NameIsLiteral(k, "rect")) {
                ReadRect(v, out.rect);
                out.fields |= EffectPlan::kRect;
            }
            break;
        default:
            break;
        }
    }
}

void DocXmlInterface::PlanSegment(int32_t count, const char** a, SegmentPlan& out)
{
    for (int32_t i = 0; i + 1 < count; i += 2) {
        const char* k = a[i];
        const char* v = a[i + 1];
        if (!k)
            continue;
        // The first letter picks the names worth comparing.
        switch (*k | 0x20) {
        case 's':
            if (NameIsLiteral(k, "start")) out.start = ReadInt(v);
            else if (NameIsLiteral(k, "startOffset")) out.offset = ReadInt(v);
            break;
        case 'e':
            if (NameIsLiteral(k, "end")) out.end = ReadInt(v);
            break;
        case 'a':
            if (NameIsLiteral(k, "anchors")) out.anchors = ReadInt(v);
            break;
        case 'u':
            if (NameIsLiteral(k, "uid")) out.uid = ReadInt(v);
            break;
        case 'n':
            if (NameIsLiteral(k, "name")) out.name = i + 1;
            break;
        default:
            break;
        }
    }
}

void DocXmlInterface::PlanKeyframe(int32_t count, const char** a, KeyframePlan& out)
{
    // One pass; the first of repeated attributes counts.
    for (int32_t i = 0; i + 1 < count; i += 2) {
        const char* k = a[i];
        if (!k || (*k | 0x20) != 'p')
            continue;
        if (!out.hasPre && NameIsLiteral(k, "pre")) {
            out.hasPre = 1;
            out.pre = ReadInt(a[i + 1]);
        } else if (!out.hasPost && NameIsLiteral(k, "post")) {
            out.hasPost = 1;
            out.post = ReadInt(a[i + 1]);
        }
    }
}

uint32_t DocXmlInterface::DecodeAhead(const char* name, int32_t count, const char** a, void* out,
                                      uint32_t room) const
{
    constexpr size_t kLargest = std::max({sizeof(KeyAttributes), sizeof(PropertyPlan), sizeof(EffectPlan),
                                          sizeof(SegmentPlan), sizeof(KeyframePlan)});
    if (!name || room < sizeof(DecodedElement) + kLargest)
        return 0;
    auto* decoded = new (out) DecodedElement{Classify(name), 0, 0};
    if (count < 0 || (count > 0 && !a))
        return sizeof(DecodedElement);
    void* record = decoded + 1;
    switch (decoded->element) {
    case ScriptElement::Property: case ScriptElement::PRP:
        if (!PlanProperty(count, a, *new (record) PropertyPlan(), decoded->instance)) {
            decoded->instance = IsInstanceProperty(count, a) ? 1 : 0;
            return sizeof(DecodedElement);
        }
        decoded->planned = 1;
        return static_cast<uint32_t>(sizeof(DecodedElement) + static_cast<const PropertyPlan*>(record)->UsedBytes());
    case ScriptElement::Key: {
        // Only what the key uses is kept: records stay dense for the thread that reads them.
        auto* key = new (record) KeyAttributes();
        ReadKeyAttributes(count, a, *key);
        decoded->planned = 1;
        return static_cast<uint32_t>(sizeof(DecodedElement) + key->UsedBytes());
    }
    case ScriptElement::Effect:
        PlanEffect(count, a, *new (record) EffectPlan());
        decoded->planned = 1;
        return sizeof(DecodedElement) + sizeof(EffectPlan);
    case ScriptElement::Segment:
        PlanSegment(count, a, *new (record) SegmentPlan());
        decoded->planned = 1;
        return sizeof(DecodedElement) + sizeof(SegmentPlan);
    case ScriptElement::Keyframe:
        PlanKeyframe(count, a, *new (record) KeyframePlan());
        decoded->planned = 1;
        return sizeof(DecodedElement) + sizeof(KeyframePlan);
    default:
        return sizeof(DecodedElement);
    }
}

bool DocXmlInterface::BeginKey(int32_t count, const char** a)
{
    if (!m_property) {
        VM_ASSERT_FAILED("0") << "no property for key";
        return false;
    }
    Core::Keyframe* track = m_property->GetKeyframes();
    if (!track) {
        VM_ASSERT_FAILED("m_property->GetKeyframe()") << "no keyframe track for key";
        return false;
    }
    Core::KeyframeKey* key = track->NewKey();
    if (!key)
        return Abort("Unable to create key");
    if (const KeyAttributes* k = Planned<KeyAttributes>())
        ApplyKey(track, key, *k);
    else
        ApplyKeyText(track, key, count, a);
    track->AddKey(key, false);
    return true;
}

// Read here only when the scanner's thread did not read them ahead.
void DocXmlInterface::ApplyKeyText(Core::Keyframe* track, Core::KeyframeKey* key, int32_t count,
                                   const char** a) const
{
    KeyAttributes read;
    ReadKeyAttributes(count, a, read);
    ApplyKey(track, key, read);
}

inline void DocXmlInterface::ApplyKey(Core::Keyframe* track, Core::KeyframeKey* key, const KeyAttributes& k) const
{
    const uint32_t fields = k.fields;
    if (fields & KeyAttributes::kTime)
        key->SetFrame(Time(k.time), static_cast<double>(m_documentTimeBase));
    if (fields & KeyAttributes::kTcb) {
        key->tension = k.tcb[0];
        key->continuity = k.tcb[1];
        key->bias = k.tcb[2];
    }
    if (fields & KeyAttributes::kTangents) {
        key->inTangent[0] = k.tangents[0];
        key->outTangent[0] = k.tangents[1];
    }
    if (fields & KeyAttributes::kValue) {
        const uint32_t channels = track->GetNumChannels();
        for (uint32_t c = 0; c < channels && c < k.valueCount; ++c)
            key->value[c] = k.value[c];
    }
    if (fields & KeyAttributes::kInterp)
        key->type = k.interp;
    if (fields & KeyAttributes::kBezier) {
        const float fileBase = static_cast<float>(m_fileTimeBase);
        key->inHandleTime = k.bezier[0] / fileBase;
        key->inHandleValue = k.bezier[1];
        key->outHandleTime = k.bezier[2] / fileBase;
        key->outHandleValue = k.bezier[3];
    }
    if (fields & KeyAttributes::kSmooth)
        key->smoothness = k.smooth;
    if (fields & KeyAttributes::kStan)
        key->stan = k.stan;
}

void DocXmlInterface::EndKeyframe()
{
    if (!m_property || !m_property->GetKeyframes())
        return;
    Core::Keyframe* track = m_property->GetKeyframes();
    // Keys were appended without rebuilding the index; do it once for the whole track.
    track->RebuildKeyArray();
    const uint64_t build = m_packedBuild;
    const uint32_t n = track->GetNumKeys();
    // Keys of old projects stored their handles differently.
    if (build <= 38656279104ull) {  // 0.9.24.576
        track->SortKeys();
        track->UpdateTangents();
        for (uint32_t j = 0; j + 1 < n; ++j) {
            Core::KeyframeKey* key = track->GetKey(j);
            const Core::KeyframeKey* next = track->GetKey(j + 1);
            if (!key || !next)
                continue;
            if (key->type == 1 || key->type == 2) {
                key->outHandleTime = (next->GetFTime() - key->GetFTime()) / 3.0f;
                key->outHandleValue = key->inHandleValue / 3.0f;
            } else if (j == 0 && (key->type == 5 || key->type == 8 || key->type == 9 || key->type == 10) &&
                       key->outHandleTime != 0.0f) {
                key->outTangent[0] = (next->GetFTime() - key->GetFTime()) * (key->outHandleValue / key->outHandleTime);
            }
            key->type = next->type;
        }
    }
    if (build < 38656279142ull) {  // up to 0.9.24.613
        track->SortKeys();
        track->UpdateTangents();
        for (uint32_t j = 0; j < n; ++j) {
            Core::KeyframeKey* key = track->GetKey(j);
            if (!key || (key->type != 1 && key->type != 2))
                continue;
            const Core::KeyframeKey* prev = j > 0 ? track->GetKey(j - 1) : nullptr;
            const Core::KeyframeKey* next = j + 1 < n ? track->GetKey(j + 1) : nullptr;
            const float m = next ? next->GetFTime() - key->GetFTime() : 1.0f;
            const float t = prev ? key->GetFTime() - prev->GetFTime() : 1.0f;
            const float l = prev && next ? next->GetFTime() - prev->GetFTime() : 1.0f;
            key->type = 5;
            key->stan = false;
            key->inHandleTime = -t / 3.0f;
            key->outHandleTime = m / 3.0f;
            key->inHandleValue = l != 0.0f ? (-t / 3.0f) * key->inTangent[0] / l : 0.0f;
            key->outHandleValue = l != 0.0f ? (m / 3.0f) * key->outTangent[0] / l : 0.0f;
        }
    }
    // Colours that gained their HSV channels on load get them in every key too.
    if (m_property->HasFlag(kHsvChannels) && m_property->GetPropertyType() == Property::kTypeNumber)
        static_cast<PropertyNumber*>(m_property)->ConvertKeysToHsv();
}

bool DocXmlInterface::FinishLayer()
{
    if (!m_layer) {
        VM_ASSERT_FAILED("m_layer") << "No layer to exit from";
        return false;
    }
    m_layer->UpgradeGroups(m_build);
    m_layer->UpgradeRenderSettings(m_build);
    m_layer->RebuildHierarchy(false, false);
    if (Node* root = m_layer->GetRootNode()) {
        int32_t rect[4] = {0, 0, 0, 0};
        root->GetNodeGraphRect(rect);
        const int64_t centreX = (static_cast<int64_t>(rect[0]) + rect[2]) / 2;
        const int64_t centreY = (static_cast<int64_t>(rect[1]) + rect[3]) / 2;
        m_layer->nodeGraphView.origin[0] = static_cast<float>(centreX - 1024);
        m_layer->nodeGraphView.origin[1] = static_cast<float>(centreY - 150);
        if (Property* version = root->FindPropertyStr("Information", "Project Version")) {
            version->SetValueFromString(m_build);
            version->SetDefaultText(m_build);
        }
    }
    std::vector<Node*> nodes;
    m_layer->CollectNodes(nodes);
    for (Node* node : nodes)
        node->ResolveEmbeddedNodes();
    m_layer = nullptr;
    m_cuePointManager = nullptr;
    return true;
}

namespace {

GroupNode* AsGroupNode(Node* node)
{
    auto* group = node && node->GetNodeKind() == 0 ? dynamic_cast<GroupNode*>(node) : nullptr;
    return group && Core::CompareNoCase(group->classInfo.classId, GroupNode::kClassGuid) == 0 ? group : nullptr;
}

} // namespace

bool DocXmlInterface::BeginInstance(int32_t count, const char** a)
{
    if (!m_currentOwner || !m_layer)
        return Abort("No layer for instance node");
    if (m_nodeStackPosition + 1 >= kMaxNodes)
        return Abort("Nodes nested too deeply");
    const char* original = Attr(count, a, "origClassId");
    Instance* node = original && Core::CompareNoCase(original, GroupNode::kClassGuid) == 0 ? new GroupNodeInstance()
                                                                                          : new Instance();
    bool hasGuid = false;
    for (int32_t i = 0; i + 1 < count; i += 2) {
        const char* k = a[i];
        const char* v = a[i + 1];
        if (NameIs(k, "origClassId")) node->SetOriginalClassId(v);
        else if (NameIs(k, "expanded")) node->SetExpanded(ReadFlag(v));
        else if (NameIs(k, "visible")) node->SetVisibleFlag(ReadFlag(v));
        else if (NameIs(k, "name")) node->SetName(Core::XmlUnescape(v));
        else if (NameIs(k, "guid")) { node->SetGuid(v); hasGuid = true; }
        else if (NameIs(k, "origGuid")) node->SetOriginalGuid(v);
        else if (NameIs(k, "displayGroupKey")) node->SetDisplayGroupKey(ReadInt(v));
        else if (NameIs(k, "rect")) ReadNodeRect(node, v);
    }
    if (!hasGuid)
        node->GenerateNewGuid();
    if (Node* parent = CurrentNode())
        parent->AddSubNode(node);
    else
        m_layer->AddNode(node);
    node->Release();
    m_nodeStack[++m_nodeStackPosition] = node;
    m_nodeIsPlaceholder[m_nodeStackPosition] = false;
    m_childNode = nullptr;
    m_currentOwner = node;
    return true;
}

void DocXmlInterface::BeginGroupElement(ScriptElement e, int32_t count, const char** a)
{
    Node* node = CurrentNode();
    auto* instance = node && node->GetNodeKind() == 1 ? dynamic_cast<GroupNodeInstance*>(node) : nullptr;
    GroupNode* group = AsGroupNode(node);
    if (e == ScriptElement::GroupConnector) {
        if (instance) {
            for (int32_t i = 0; i + 1 < count; i += 2) {
                if (NameIs(a[i], "id"))
                    instance->AddConnector(a[i + 1]);
            }
        } else if (group) {
            GroupConnector* connector = group->AddConnector();
            if (const char* v = Attr(count, a, "name")) connector->name = v;
            if (const char* v = Attr(count, a, "id")) connector->id = v;
            if (const char* v = Attr(count, a, "x")) connector->x = ReadInt(v);
            if (const char* v = Attr(count, a, "y")) connector->y = ReadInt(v);
        }
        return;
    }
    if (e == ScriptElement::IntPLink) {
        const char* nodeId = Attr(count, a, "nodeId");
        const char* subNodeId = Attr(count, a, "subNodeId");
        if (group && nodeId)
            group->AddInternalLink(nodeId, subNodeId ? subNodeId : "");
        return;
    }
    const char* modeText = Attr(count, a, "mode");
    const char* id = Attr(count, a, "id");
    if (!modeText || !id || (!instance && !group))
        return;
    const int32_t mode = ReadInt(modeText);
    const char* childId = Attr(count, a, "childId");
    const char* inputName = Attr(count, a, "inputName");
    GroupConnectorLink link{id, childId ? childId : "", inputName ? inputName : ""};
    GroupConnector* last = nullptr;
    if (instance) {
        if (instance->connectors.empty())
            return;
        last = &instance->connectors.back();
        if (mode == 2 || mode == 3)
            last->nodeLinks[mode].push_back(link);
        else if (mode == 5 && inputName)
            last->inputLinks[1].push_back(link);
        return;
    }
    if (group->GetNumConnectors() == 0) {
        VM_ASSERT_FAILED("groupNode->GetNumConnectors()") << "no connector for the link";
        return;
    }
    last = group->GetConnector(group->GetNumConnectors() - 1);
    if (mode >= 0 && mode < GroupConnector::kNumNodeLinkLists)
        last->nodeLinks[mode].push_back(link);
    else if ((mode == 4 || mode == 5) && inputName)
        last->inputLinks[mode - 4].push_back(link);
}

bool DocXmlInterface::IsRenderQueueTarget(const Layer* layer) const
{
    const RenderQueue* queue = m_document ? m_document->renderQueue : nullptr;
    if (!queue)
        return false;
    for (const RenderQueueItem* item : queue->items)
        if (item->layer == layer)
            return true;
    return false;
}

void DocXmlInterface::BeginInstanceInfo(int32_t count, const char** a)
{
    const char* nodeId = Attr(count, a, "nodeId");
    Node* node = CurrentNode();
    if (!nodeId || !*nodeId || !node)
        return;
    // An absent or zero id names no resource, whatever the offset.
    const char* resText = Attr(count, a, "resId");
    const int32_t fileRes = resText ? ReadInt(resText) : 0;
    const int32_t resId = fileRes != 0 ? TranslateResourceId(fileRes) : 0;
    if (resId != 0) {
        node->SetInstanceOwnerResource(nodeId, resId);
    } else {
        const char* layerId = Attr(count, a, "layerId");
        node->SetInstanceOwner(nodeId, layerId ? layerId : "");
    }
    node->SetInstanceRoot(ReadFlag(Attr(count, a, "isInstanceRoot")));
}

void DocXmlInterface::BeginRenderQueueItem(ScriptElement e, int32_t count, const char** a)
{
    RenderQueue* queue = m_document ? m_document->renderQueue : nullptr;
    if (!queue)
        return;
    Scene* first = m_document->GetNumScenes() > 0 ? m_document->GetScene(0) : nullptr;
    const char* layerText = Attr(count, a, "layerId");
    const char* nodeText = Attr(count, a, "nodeId");
    const std::string layerId = layerText ? layerText : "";
    const std::string nodeId = nodeText ? nodeText : "";
    Layer* layer = nullptr;
    Node* node = nullptr;
    Resource* resource = nullptr;
    RenderQueueItem::Kind kind = RenderQueueItem::kDocument;
    if (e == ScriptElement::DocumentRenderQueueItem) {
        if (!first)
            return;
    } else if (e == ScriptElement::LayerRenderQueueItem) {
        kind = RenderQueueItem::kLayer;
        if (layerId.empty() || !first)
            return;
        std::string guid = layerId;
        for (const auto& [oldGuid, newGuid] : m_layerGuidMap) {
            if (oldGuid == layerId) {
                guid = newGuid;
                break;
            }
        }
        layer = first->FindLayerByGuid(guid);
        if (!layer)
            return;
    } else if (e == ScriptElement::NodeRenderQueueItem) {
        kind = RenderQueueItem::kNode;
        if (layerId.empty() || nodeId.empty() || !first)
            return;
        layer = first->FindLayerByGuid(layerId);
        node = layer ? layer->FindNodeByGuid(nodeId) : nullptr;
        if (!node)
            return;
    } else {
        kind = RenderQueueItem::kTranscode;
        const int32_t resId = ReadInt(Attr(count, a, "resId"));
        if (resId == 0 || !m_document->resourceManager)
            return;
        resource = FindOwnResource(m_document->resourceManager, resId);
        if (!resource)
            return;
    }
    auto* item = new RenderQueueItem(kind);
    item->layer = layer;
    item->node = node;
    item->SetResource(resource);
    if (const char* v = Attr(count, a, "enabled"))
        item->enabled = ReadFlag(v);
    if (const char* v = Attr(count, a, "targetFilename"))
        item->targetFilename = Core::EscapedStringToWide(v);
    queue->AddItem(item);
    m_renderQueueItem = item;
}

bool DocXmlInterface::EndElement()
{
    if (m_elementStackPosition < 0) {
        VM_ASSERT_FAILED("m_elementStackPosition >= 0") << "No element to exit from";
        return false;
    }
    if (m_skipDepth >= 0) {
        if (m_skipDepth <= m_elementStackPosition) {
            --m_elementStackPosition;
            if (m_elementStackPosition < m_skipDepth)
                m_skipDepth = -1;
            return true;
        }
        m_skipDepth = -1;
    }
    const ScriptElement e = static_cast<ScriptElement>(m_elementIds[m_elementStackPosition--]);
    if (e == ScriptElement::Settings) {
        m_inSettings = false;
        if (m_settingsOnly)
            return false;
        return true;
    }
    if (m_settingsOnly)
        return !(e == ScriptElement::AuthorData || e == ScriptElement::ViewportGuides);
    switch (e) {
    case ScriptElement::Property: case ScriptElement::PRP:
        EndProperty();
        return true;
    case ScriptElement::Keyframe:
        EndKeyframe();
        return true;
    case ScriptElement::PropertyGroup: case ScriptElement::GRP:
        if (m_propertyGroupStackPosition < 0) {
            VM_ASSERT_FAILED("m_propertyGroupStackPosition >= 0") << "No property group to exit from";
            return false;
        }
        --m_propertyGroupStackPosition;
        return true;
    case ScriptElement::PropertyManager: case ScriptElement::PMAN:
        if (!m_propertyManager) {
            VM_ASSERT_FAILED("m_propertyManager") << "No property manager to exit from";
            return false;
        }
        m_propertyManager = nullptr;
        return true;
    case ScriptElement::ChildNode: case ScriptElement::CN:
        if (!m_childNode) {
            VM_ASSERT_FAILED("m_childNode") << "No child node to exit from";
            return false;
        }
        m_childNode = nullptr;
        return true;
    case ScriptElement::Resource:
        return EndResource();
    case ScriptElement::Folder:
        if (m_folderStackPosition >= 0)
            --m_folderStackPosition;
        return true;
    case ScriptElement::Effect:
        return EndEffect();
    case ScriptElement::Instance: {
        if (m_nodeStackPosition < 0) {
            VM_ASSERT_FAILED("m_nodeStackPosition >= 0") << "No instance node to exit from";
            return false;
        }
        Node* node = CurrentNode();
        node->UpdateProperties(0.0f);
        if (!node->Initialise())
            VM_WARNING << "unable to create/initialise instance node";
        PopNode();
        return true;
    }
    case ScriptElement::CuePointManager:
        if (!m_cuePointManager) {
            VM_ASSERT_FAILED("m_cuePointManager") << "No cue point manager to exit from";
            return false;
        }
        m_cuePointManager = nullptr;
        return true;
    case ScriptElement::Layer:
        return FinishLayer();
    case ScriptElement::GlobalNodes:
        if (!m_globalNodes) {
            VM_ASSERT_FAILED("m_globalNodes") << "No global nodes to exit from";
            return false;
        }
        m_globalNodes = nullptr;
        return true;
    case ScriptElement::DocumentRenderQueueItem: case ScriptElement::LayerRenderQueueItem:
    case ScriptElement::NodeRenderQueueItem: case ScriptElement::TranscodeRenderQueueItem:
        m_renderQueueItem = nullptr;
        return true;
    default:
        return true;
    }
}

namespace {

std::atomic<size_t> g_scanThreshold{Core::PipelinedFastXml::kDefaultThreshold};

// Runs the scanner with the loader over text (zero byte after length), or over a copy of
// source made into text as the scan goes; false with a log line when the text is malformed or
// ends before its root closes.
bool Parse(DocXmlInterface& loader, const char* source, char* text, uint64_t length, bool quiet)
{
    Core::PipelinedFastXml parser(g_scanThreshold.load(std::memory_order_relaxed));
    bool ok = source ? parser.ProcessCopy(source, length, text, &loader) : parser.ProcessXml(text, length, &loader);
    if (ok && !loader.IsComplete()) {
        VM_WARNING << "Project script ends before its root element is closed";
        ok = false;
    } else if (!ok) {
        int32_t line = 0;
        const char* error = parser.GetError(line);
        if (error && !quiet)
            VM_WARNING << "Project script: " << error << " at line " << line;
    }
    return ok;
}

// Room for a copy of the script to be scanned in place. The scanner fills it: large scripts on
// its own thread, a piece ahead of the scan, so the first touch of the block (page faults)
// and the copy are off the building thread and the document starts after one piece.
Platform::LargeBuffer ScriptBuffer(const char* text, uint64_t length)
{
    if (!text || length > (uint64_t{1} << 40)) {
        VM_WARNING << "Invalid project script";
        return {};
    }
    Platform::LargeBuffer buffer(length + Core::PipelinedFastXml::kPadding);
    if (!buffer)
        VM_WARNING << "Project script too large";
    return buffer;
}

} // namespace

void SetScriptScanThreshold(size_t bytes)
{
    g_scanThreshold.store(bytes, std::memory_order_relaxed);
}

size_t GetScriptScanThreshold()
{
    return g_scanThreshold.load(std::memory_order_relaxed);
}

bool LoadProjectScript(DocumentLoadContext* context, Document* document, const char* text, uint64_t length,
                       int32_t mode)
{
    Platform::LargeBuffer buffer = ScriptBuffer(text, length);
    if (!buffer)
        return false;
    bool ok = false;
    {
        DocXmlInterface loader(context, document, mode);
        ok = Parse(loader, text, buffer.get(), length, mode == DocXmlInterface::SettingsOnly);
    }
    // Settings name resources by the ids of the file; the resources were renumbered.
    if (document && context && mode != DocXmlInterface::SettingsOnly) {
        for (int32_t* id : {&document->settings.loadingScreenResource, &document->settings.loadingScreenResource2,
                            &document->settings.exeIconResource}) {
            const int32_t fileId = *id + context->resourceIdOffset;
            if (*id != 0 && context->HasResourceIdMapping(fileId))
                *id = context->MapResourceId(fileId);
        }
    }
    if (document)
        document->RebuildExposedProperties();
    return ok;
}

bool LoadScriptIntoLayer(DocumentLoadContext* context, Document* document, Layer* layer, char* text,
                         uint64_t length)
{
    if (!text || length > (uint64_t{1} << 40) || text[length] != 0) {
        VM_WARNING << "Invalid project script";
        return false;
    }
    bool ok = false;
    {
        DocXmlInterface loader(context, document, DocXmlInterface::Default);
        loader.SetTargetLayer(layer);
        ok = Parse(loader, nullptr, text, length, false);
    }
    if (document)
        document->RebuildExposedProperties();
    return ok;
}

bool PasteScript(DocumentLoadContext* context, Document* document, Layer* layer, const char* text, uint64_t length,
                 std::vector<Node*>& outNodes)
{
    Platform::LargeBuffer buffer = ScriptBuffer(text, length);
    if (!buffer)
        return false;
    DocXmlInterface loader(context, document, DocXmlInterface::Paste);
    loader.SetTargetLayer(layer);
    const bool ok = Parse(loader, text, buffer.get(), length, false);
    for (Node* node : loader.TakeCreatedNodes())
        outNodes.push_back(node);
    return ok;
}

} // namespace Vellamorph::FXBase
