#include "Vellamorph-FX/FXBase/Application/Layer.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Application/AttributeText.h"
#include "Vellamorph-FX/FXBase/Application/CommsManager.h"
#include "Vellamorph-FX/FXBase/Application/CuePointManager.h"
#include "Vellamorph-FX/FXBase/Application/DisplayGroup.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/Events/HierarchyRebuiltEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/LayerChangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/LayerVisibleEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/OutOfRangeEvent.h"
#include "Vellamorph-FX/FXBase/Application/Events/StopEvent.h"
#include "Vellamorph-FX/FXBase/Application/FrameUpdate.h"
#include "Vellamorph-FX/FXBase/Application/GuidText.h"
#include "Vellamorph-FX/FXBase/Application/ListMove.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"
#include "Vellamorph-FX/FXBase/Application/Scene.h"
#include "Vellamorph-FX/FXBase/Application/TimeSegment.h"
#include "Vellamorph-FX/FXBase/Application/UpdateRecord.h"
#include "Vellamorph-FX/FXBase/Effect/Effect.h"
#include "Vellamorph-FX/FXBase/Property/ElementIo.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyNumber.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"
#include "Platform/Window/DesktopDpi.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cmath>

namespace Vellamorph::FXBase {

namespace {

constexpr int32_t kRebuildHierarchyEventType = 19;

// Pre-order, following a sub-node only when its parent is the node listing it; false when
// any sub-node fails that.
bool CollectSubNodesFast(const Node* node, std::vector<Node*>& out)
{
    for (Node* sub : node->m_subNodes) {
        if (!sub)
            continue;
        if (sub->m_parent != node)
            return false;
        out.push_back(sub);
        if (!sub->m_subNodes.empty() && !CollectSubNodesFast(sub, out))
            return false;
    }
    return true;
}

// True when out[first..] names a node twice.
bool HasRepeats(const std::vector<Node*>& out, size_t first)
{
    const size_t n = out.size() - first;
    if (n < 2)
        return false;
    if (n <= 16) {
        for (size_t i = first; i < out.size(); ++i)
            for (size_t j = i + 1; j < out.size(); ++j)
                if (out[i] == out[j])
                    return true;
        return false;
    }
    // A layer's usual few tens of nodes are sorted on the stack.
    std::array<Node*, 128> local;
    std::vector<Node*> heap;
    Node** sorted = local.data();
    if (n > local.size()) {
        heap.resize(n);
        sorted = heap.data();
    }
    std::copy(out.begin() + static_cast<std::ptrdiff_t>(first), out.end(), sorted);
    std::sort(sorted, sorted + n);
    return std::adjacent_find(sorted, sorted + n) != sorted + n;
}

void CollectSubTree(Node* node, std::vector<Node*>& out, std::unordered_set<Node*>& seen)
{
    // Sub-node lists are trees by construction; the set only guards against a damaged one.
    if (!node || !seen.insert(node).second)
        return;
    out.push_back(node);
    for (Node* sub : node->m_subNodes)
        CollectSubTree(sub, out, seen);
}

void SetInRangeRecursive(Node* node, bool inRange, std::unordered_set<Node*>& seen)
{
    if (!node || !seen.insert(node).second)
        return;
    node->m_inTimeRange = inRange;
    for (Node* sub : node->m_subNodes)
        SetInRangeRecursive(sub, inRange, seen);
}

bool ContainsRootNode(Node* node, std::unordered_set<Node*>& seen)
{
    if (!node || !seen.insert(node).second)
        return false;
    if (node->GetEngineScene())
        return true;
    for (Node* sub : node->m_subNodes)
        if (ContainsRootNode(sub, seen))
            return true;
    return false;
}

Node* FindRootInSubTree(Node* node, std::unordered_set<Node*>& seen)
{
    if (!node || !seen.insert(node).second)
        return nullptr;
    if (node->GetEngineScene())
        return node;
    for (Node* sub : node->m_subNodes)
        if (Node* found = FindRootInSubTree(sub, seen))
            return found;
    return nullptr;
}

const std::string& ClassIdOf(Node* node)
{
    static const std::string none;
    const Effect* effect = Effect::Cast(node);
    return effect ? effect->classInfo.classId : none;
}

// The value of a number property's first channel, when the root node has it.
bool ReadLevel(Node* root, const char* propertyName, float& value)
{
    Property* p = root->FindProperty("Raytracing", propertyName);
    auto* number = dynamic_cast<PropertyNumber*>(p);
    if (!number)
        return false;
    value = number->GetChannel(0);
    return true;
}

} // namespace

Layer::Layer() : cuePointManager(new CuePointManager(this))
{
    time.SetLayer(this);
    const int32_t dpi = Platform::GetDesktopDpiX();
    nodeGraphView.scale = (dpi == 96 || dpi == 144) ? 75 : 100;
}

Layer::~Layer()
{
    Clear();
}

void Layer::Accept(TreeNodeIterator* iterator)
{
    if (!iterator) {
        VM_ASSERT_FAILED("iterator != 0") << "invalid iterator";
        return;
    }
    iterator->Visit(this);
    for (uint32_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i])
            m_nodes[i]->Accept(iterator);
}

void Layer::Clear()
{
    for (uint32_t i = 0; i < m_nodes.size(); ++i) {
        Node* node = m_nodes[i];
        if (!node)
            continue;
        StopEvent stop;
        node->HandleEvent(&stop);
        OutOfRangeEvent outOfRange;
        node->HandleEvent(&outOfRange);
        std::unordered_set<Node*> seen;
        if (ContainsRootNode(node, seen))
            node->ClearEngineHierarchy();
        node->SetLayerRecursive(nullptr, true);
        node->Release();
    }
    m_nodes.clear();
    for (DisplayGroup* group : displayGroups)
        delete group;
    displayGroups.Clear();
    Core::SafeRelease(globalNodesInstance);
    m_guidMap.clear();
    m_engineNodeList.clear();
    m_nameMap.clear();
    m_engineNodeMap.clear();
    if (cuePointManager) {
        cuePointManager->Clear();
        delete cuePointManager;
        cuePointManager = nullptr;
    }
}

void Layer::SetPreviewNodeGuid(const std::string& text)
{
    if (&text != &previewNodeGuid)
        previewNodeGuid = text;
}

void Layer::SetGuid(const std::string& text)
{
    if (&text != &guid)
        guid = text;
    if (scene)
        scene->RebuildLayerGuidMap();
}

void Layer::GenerateNewGuid()
{
    guid = NewGuidText();
    if (scene)
        scene->RebuildLayerGuidMap();
}

Node* Layer::GetNode(uint32_t index) const
{
    if (index >= m_nodes.size()) {
        VM_ASSERT_FAILED("index < GetNumNodes()") << "index out of bounds";
        return nullptr;
    }
    return m_nodes[index];
}

bool Layer::AddNode(Node* node)
{
    if (!node) {
        VM_ASSERT_FAILED("node != 0") << "invalid node";
        return false;
    }
    // Layers usually get their nodes in a run: room for a few tens at once.
    if (m_nodes.empty() && m_nodes.capacity() < 16)
        m_nodes.reserve(16);
    m_nodes.push_back(node);
    node->AddRef();
    node->SetLayerRecursive(this, true);
    InvalidateLookups();
    return true;
}

bool Layer::RemoveNode(Node* node, bool removeLinks, bool detachEmbedding)
{
    if (!node)
        return false;
    std::unordered_set<Node*> seen;
    if (ContainsRootNode(node, seen))
        node->ClearEngineHierarchy();

    if (removeLinks) {
        std::vector<Node*> all;
        CollectNodes(all);
        for (Node* m : all) {
            if (m == node)
                continue;
            for (uint32_t i = 0; i < m->GetNumChildLinks(); ++i) {
                if (m->GetChildLink(i)->guid == node->m_guid) {
                    m->RemoveChildLinkTo(node);
                    break;
                }
            }
        }
    }

    const auto it = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (it == m_nodes.end()) {
        InvalidateLookups();
        return false;
    }

    StopEvent stop;
    node->HandleEvent(&stop);

    if (detachEmbedding && !node->m_hostGuid.empty()) {
        for (Node* owner : m_nodes) {
            if (owner && owner->m_guid == node->m_hostGuid) {
                auto& list = owner->m_embeddedNodeGuids;
                const auto e = std::find(list.begin(), list.end(), node->m_guid);
                if (e != list.end())
                    list.erase(e);
                break;
            }
        }
    }

    m_nodes.erase(std::find(m_nodes.begin(), m_nodes.end(), node));
    node->SetLayerRecursive(nullptr, true);
    InvalidateLookups();
    return true;
}

bool Layer::DeleteNode(Node* node)
{
    if (!RemoveNode(node, true, true))
        return false;
    node->Release();
    return true;
}

bool Layer::DeleteNodeKeepingLinks(Node* node)
{
    if (!RemoveNode(node, false, true))
        return false;
    node->Release();
    return true;
}

bool Layer::MoveNode(Node* node, Node* target, bool before)
{
    if (!node || !target) {
        VM_ASSERT_FAILED("false") << "invalid param";
        return false;
    }
    // Refused before anything changes: moving a node onto itself, or between nodes that
    // are not both top-level nodes of this layer, would lose or duplicate an entry.
    if (!AreTwoEntriesOf(m_nodes, node, target)) {
        VM_WARNING << "Layer::MoveNode: node and target must be two different nodes of the layer";
        return false;
    }
    MoveBeside(m_nodes, node, target, before);
    return true;
}

void Layer::CollectNodes(std::vector<Node*>& out) const
{
    // Fast walk: a top-level node without a parent, and sub-nodes whose parent is the node
    // they are listed under, can only be reached one way, so the walk ends and needs no
    // visited set unless a list names a node twice. Anything else takes the guarded walk.
    const size_t first = out.size();
    out.reserve(first + m_nodes.size());
    if (CollectTreeFast(out) && !HasRepeats(out, first))
        return;
    out.resize(first);
    std::unordered_set<Node*> seen;
    for (Node* node : m_nodes)
        CollectSubTree(node, out, seen);
}

bool Layer::CollectTreeFast(std::vector<Node*>& out) const
{
    for (Node* node : m_nodes) {
        if (!node)
            continue;
        if (node->m_parent)
            return false;
        out.push_back(node);
        if (!node->m_subNodes.empty() && !CollectSubNodesFast(node, out))
            return false;
    }
    return true;
}

void Layer::CollectActiveNodes(double t, std::vector<Node*>& out) const
{
    if (!visible)
        return;
    for (Node* n : m_nodes) {
        if (!n || !n->m_visible)
            continue;
        const double s = n->m_time.GetStart();
        const double local = t - s;
        const bool inRange = local >= 0.0 && local < static_cast<double>(n->m_time.GetEnd()) - s &&
                             n->m_time.IsActive(t);
        if (inRange || !n->m_timeSegmentEnabled)
            n->CollectActiveSubTree(local, out);
    }
}

bool Layer::AskNodesAtTime(double /*time*/) const
{
    // No node class of this system answers the time query with true.
    return false;
}

uint32_t Layer::CountUnembeddedNodes() const
{
    uint32_t n = 0;
    for (const Node* node : m_nodes)
        if (node && node->m_hostGuid.empty())
            ++n;
    return n;
}

Node* Layer::GetRootNode() const
{
    // A node seen in an earlier subtree had its whole subtree searched without a root, so one
    // visited set serves every top-level node; leaves and a leading root need no set at all.
    std::unordered_set<Node*> seen;
    for (Node* node : m_nodes) {
        if (!node)
            continue;
        if (node->GetEngineScene())
            return node;
        if (node->m_subNodes.empty())
            continue;
        if (Node* root = FindRootInSubTree(node, seen))
            return root;
    }
    return nullptr;
}

Node* Layer::FindNodeByGuid(const std::string& guidText)
{
    if (m_guidMap.empty()) {
        std::vector<Node*> all;
        CollectNodes(all);
        for (Node* node : all)
            m_guidMap.emplace(node->m_guid, node);  // the first in pre-order wins
    }
    const auto it = m_guidMap.find(guidText);
    return it == m_guidMap.end() ? nullptr : it->second;
}

Node* Layer::FindNodeByName(const std::string& nodeName)
{
    if (m_nameMap.empty()) {
        std::vector<Node*> all;
        CollectNodes(all);
        for (Node* node : all)
            m_nameMap.emplace(node->m_name, node);
    }
    const auto it = m_nameMap.find(nodeName);
    return it == m_nameMap.end() ? nullptr : it->second;
}

Node* Layer::FindNodeByEngineNode(const Scenegraph::BaseNode* engineNode)
{
    if (m_engineNodeMap.empty()) {
        std::vector<Node*> all;
        CollectNodes(all);
        for (Node* node : all)
            if (const Scenegraph::BaseNode* engine = node->GetEngineNode())
                m_engineNodeMap.emplace(engine, node);
    }
    const auto it = m_engineNodeMap.find(engineNode);
    return it == m_engineNodeMap.end() ? nullptr : it->second;
}

Node* Layer::FindExposedExportNode() const
{
    for (Node* node : m_nodes)
        if (node && ClassIdOf(node) == kExposedExportClassId)
            return node;
    return nullptr;
}

void Layer::InvalidateLookups()
{
    m_guidMap.clear();
    m_nameMap.clear();
    m_engineNodeMap.clear();
    m_engineNodeList.clear();
}

void Layer::RebuildHierarchy(bool flag, bool sendEvent)
{
    InvalidateLookups();
    std::vector<Node*> all;
    CollectNodes(all);
    for (Node* node : all)
        if (node->GetEngineNode())
            m_engineNodeList.push_back(node);
    if (Node* root = GetRootNode())
        root->BuildEngineHierarchy();
    if (sendEvent) {
        HierarchyRebuiltEvent event;
        event.rebuilt = flag;
        SendEvent(&event);
        if (Document* document = Document::GetCurrent())
            document->SendEventToListener(&event, this, false);
    }
}

void Layer::SendOutOfRange(double t, bool playing)
{
    OutOfRangeEvent outOfRange;
    outOfRange.time = t;
    outOfRange.playing = playing;
    SendEvent(&outOfRange);
    live = false;
}

bool Layer::SendEvent(Event* event)
{
    if (!event)
        return true;
    if (!visible && !event->ReachesHiddenLayers())
        return true;
    const double t = event->time;
    const bool reachesAll = event->ReachesAllNodes();
    for (uint32_t i = 0; i < m_nodes.size(); ++i) {
        Node* n = m_nodes[i];
        if (!n)
            continue;
        if (!n->m_visible && !reachesAll)
            continue;
        const double s = n->m_time.GetStart();
        const double e = n->m_time.GetEnd();
        const double local = t - s;
        const bool bypass = reachesAll || !n->m_timeSegmentEnabled;
        if (!(local >= 0.0 && local < e - s) && !bypass)
            continue;
        if (!n->m_time.IsActive(t) && !bypass)
            continue;
        event->time = local;
        n->HandleEvent(event);
        event->time = t;
    }

    const auto type = static_cast<int32_t>(event->GetType());
    if (type == kRebuildHierarchyEventType)
        RebuildHierarchy(true, true);
    if (event->GetType() == EventType::LayerChange && static_cast<LayerChangeEvent*>(event)->changeKind == 1) {
        if (!previewNodeGuid.empty()) {
            Node* previewed = FindNodeByGuid(previewNodeGuid);
            previewNodeGuid = previewed ? previewed->m_guid : std::string();
        }
        if (!visible)
            SendOutOfRange(t, event->playing);
    }
    if (event->GetType() == EventType::LayerVisible &&
        !static_cast<LayerVisibleEvent*>(event)->ContainsLayer(this))
        SendOutOfRange(t, event->playing);
    return true;
}

void Layer::Update(UpdateRecord& record)
{
    if (!visible)
        return;
    if (!record.skip) {
        Node* root = GetRootNode();
        if (root && root->m_time.GetNumSegments() > 0) {
            int32_t duration = 1;
            if (time.GetNumSegments() > 0) {
                const int64_t span = static_cast<int64_t>(time.GetEnd()) - time.GetStart();
                duration = static_cast<int32_t>(std::clamp<int64_t>(span, 1, INT32_MAX));
            }
            TimeSegment* first = root->m_time.GetSegment(0);
            if (first->start != 0 || first->end != duration) {
                first->SetStart(0, false);
                first->SetEnd(duration, false);
                root->AddTimeProperties();
                if (CommsManager* comms = CommsManager::GetInstance())
                    comms->BroadcastNodeState(root);
            }
        }
        FrameUpdate update;
        update.time = record.localTime;
        for (uint32_t i = 0; i < m_nodes.size(); ++i) {
            Node* n = m_nodes[i];
            if (!n)
                continue;
            const double s = n->m_time.GetStart();
            const double e = n->m_time.GetEnd();
            n->m_inTimeRange = (s <= record.localTime && record.localTime <= e) || !n->m_timeSegmentEnabled;
            n->PushStateToEngineNode(update);
        }
    }
    lastUpdateTime = record.documentTime;
}

void Layer::Render(RenderContext& context)
{
    if (!visible) {
        live = false;
        return;
    }
    for (uint32_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i] && m_nodes[i]->m_visible)
            m_nodes[i]->PrepareRender(context);
    for (uint32_t i = 0; i < m_nodes.size(); ++i)
        if (m_nodes[i] && m_nodes[i]->m_visible)
            m_nodes[i]->RenderExtras(context);
    live = true;
}

bool Layer::AddDisplayGroup(DisplayGroup* group)
{
    displayGroups.PushBack(group);
    return true;
}

bool Layer::RemoveDisplayGroup(DisplayGroup* group)
{
    uint32_t index = 0;
    while (index < displayGroups.count && displayGroups[index] != group)
        ++index;
    if (index == displayGroups.count || !group)
        return false;
    std::vector<Node*> all;
    CollectNodes(all);
    for (Node* node : all)
        if (node->m_displayGroupKey == group->key)
            node->m_displayGroupKey = 0;
    for (uint32_t i = index + 1; i < displayGroups.count; ++i)
        displayGroups[i - 1] = displayGroups[i];
    --displayGroups.count;
    return true;
}

DisplayGroup* Layer::FindDisplayGroup(int32_t key) const
{
    for (DisplayGroup* group : displayGroups)
        if (group && group->key == key)
            return group;
    return nullptr;
}

void Layer::SetUseGlobalNodes(bool on)
{
    // Instancing needs the scene's global nodes; scenes have none until that node code
    // exists, so only the flag is kept.
    useGlobalNodes = on;
}

bool Layer::ClearViewportPreview(const std::vector<Node*>* keep, LayerChangeEvent* changes)
{
    bool any = false;
    std::vector<Node*> all;
    CollectNodes(all);
    for (Node* node : all) {
        if (!node->IsPreviewInViewportOn())
            continue;
        any = true;
        if (keep && std::find(keep->begin(), keep->end(), node) != keep->end())
            continue;
        node->CyclePreviewInViewport(-1, changes != nullptr);
        if (changes)
            changes->nodes.push_back(node);
        if (CommsManager* comms = CommsManager::GetInstance())
            comms->BroadcastNodeUpdate(node);
    }
    previewNodeGuid.clear();
    return any;
}

std::vector<Layer*> Layer::GetPrecomposedLayers() const
{
    std::vector<Layer*> layers;
    for (Node* node : m_nodes) {
        if (!node || !node->m_visible || ClassIdOf(node) != kPrecompClassId)
            continue;
        if (auto* source = dynamic_cast<PrecompSource*>(node))
            if (Layer* shown = source->GetPrecompLayer())
                layers.push_back(shown);
    }
    return layers;
}

bool Layer::NeedsRefinement()
{
    std::unordered_set<const Layer*> chain;
    return NeedsRefinement(chain);
}

bool Layer::NeedsRefinement(std::unordered_set<const Layer*>& chain)
{
    Node* root = GetRootNode();
    if (!root)
        return false;
    chain.insert(this);
    for (Layer* shown : GetPrecomposedLayers()) {
        if (chain.count(shown)) {
            VM_WARNING << "Layer::NeedsRefinement: precomposition cycle through layer \"" << shown->name << "\"";
            continue;
        }
        if (shown->NeedsRefinement(chain))
            return true;
    }
    float current = 0.0f;
    if (!ReadLevel(root, "Current Refinement Level", current))
        return true;
    float maximum = 0.0f;
    if (ReadLevel(root, "Max Refinement Level", maximum) &&
        static_cast<int32_t>(current) >= static_cast<int32_t>(maximum))
        return false;
    return true;
}

int32_t Layer::GetMaxRefinementLevel()
{
    std::unordered_set<const Layer*> chain;
    return GetRefinementLevel("Max Refinement Level", chain);
}

int32_t Layer::GetCurrentRefinementLevel()
{
    std::unordered_set<const Layer*> chain;
    return GetRefinementLevel("Current Refinement Level", chain);
}

int32_t Layer::GetRefinementLevel(const char* propertyName, std::unordered_set<const Layer*>& chain)
{
    Node* root = GetRootNode();
    if (!root)
        return 0;
    chain.insert(this);
    int32_t level = 0;
    for (Layer* shown : GetPrecomposedLayers()) {
        if (chain.count(shown)) {
            VM_WARNING << "Layer: precomposition cycle through layer \"" << shown->name << "\"";
            continue;
        }
        level = std::max(level, shown->GetRefinementLevel(propertyName, chain));
    }
    float value = 0.0f;
    if (ReadLevel(root, propertyName, value))
        level = std::max(level, static_cast<int32_t>(value));
    return level;
}

bool Layer::SaveXml(SaveContext* context) const
{
    Core::Stream* stream = SaveStream(context, "invalid saveCtx");
    if (!stream)
        return false;
    Core::Stream& s = *stream;
    const std::string start = "\t\t<Layer name=\"" + QuoteAttributeText(name) + "\" expanded=\"" +
                              (expanded ? "1" : "0") + "\" visible=\"" + (visible ? "1" : "0") + "\" solo=\"" +
                              (solo ? "1" : "0") + "\" guid=\"" + QuoteAttributeText(guid) + "\" colour=\"" +
                              std::to_string(colour) + "\">\n";
    Core::Stream::WriteString(s, start, false);
    if (!time.SaveXml(context)) {
        VM_ASSERT_FAILED("false") << "unable to save time";
        return false;
    }
    for (const DisplayGroup* group : displayGroups) {
        if (!group->SaveXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to save display group";
            return false;
        }
    }
    for (Node* node : m_nodes) {
        if (!node || node == globalNodesInstance)
            continue;
        if (!node->SaveXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to save node";
            return false;
        }
    }
    if (cuePointManager)
        cuePointManager->SaveXml(context);
    Core::Stream::WriteString(s, "\t\t</Layer>\n", false);
    return true;
}

bool Layer::LoadXml(DocumentLoadContext* context)
{
    Core::XmlNode* element = CurrentLoadElement(context);
    if (!element)
        return false;
    const char* nameText = element->GetAttributeValue("name");
    const char* expandedText = element->GetAttributeValue("expanded");
    const char* visibleText = element->GetAttributeValue("visible");
    const char* soloText = element->GetAttributeValue("solo");
    const char* guidText = element->GetAttributeValue("guid");
    const char* colourText = element->GetAttributeValue("colour");
    if (!nameText || !expandedText || !visibleText) {
        VM_ASSERT_FAILED("false") << "invalid layer node";
        return false;
    }
    name = nameText;
    expanded = LeadingInteger(expandedText) != 0;
    visible = LeadingInteger(visibleText) != 0;
    if (guidText)
        SetGuid(guidText);
    else
        GenerateNewGuid();
    if (soloText)
        solo = LeadingInteger(soloText) != 0;
    if (colourText)
        colour = LeadingInteger(colourText);

    const bool childrenRead = ForEachChildElement(context, element, [this, context](Core::XmlNode* child) {
        if (child->name == "Time") {
            if (!time.LoadXml(context)) {
                VM_ASSERT_FAILED("false") << "unable to load time";
                return false;
            }
        } else if (child->name == "Instance") {
            // Instance nodes come with their own class; until then the element is left out.
            VM_WARNING << "unable to load instance";
        } else if (child->name == "Effect") {
            const char* classId = child->GetAttributeValue("classId");
            FactoryManager* registry = Document::GetCurrentFactoryManager();
            Node* created = classId && registry ? registry->CreateEffect(classId) : nullptr;
            Effect* effect = Effect::Cast(created);
            if (!effect) {
                if (created)
                    created->Release();
                VM_WARNING << "unable to create effect";
                return true;
            }
            if (!effect->LoadXml(context)) {
                VM_WARNING << "unable to load effect";
                effect->Release();
                return true;
            }
            effect->UpdateProperties(0.0f);
            if (effect->Initialise())
                AddNode(effect);
            else
                VM_WARNING << "unable to create/initialise effect";
            effect->Release();
        }
        return true;
    });
    if (!childrenRead)
        return false;
    context->SetCurrentElement(element);
    RebuildHierarchy(true, true);
    return true;
}

bool Layer::ResetChangedNodes(LayerChangeEvent* /*event*/, const std::vector<Node*>* /*exclude*/)
{
    // Nodes keep no record of pending value changes yet, so none needs a reset.
    return false;
}

} // namespace Vellamorph::FXBase
