#include "Vellamorph-FX/FXBase/Application/Node.h"

#include "Vellamorph-Core/Core/System/SizeClassPools.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentSelection.h"
#include "Vellamorph-FX/FXBase/Application/DependencyList.h"
#include "Vellamorph-FX/FXBase/Application/Events/StopEvent.h"
#include "Vellamorph-FX/FXBase/Application/InputGroup.h"
#include "Vellamorph-FX/FXBase/Application/Layer.h"
#include "Vellamorph-FX/FXBase/Application/NodeChildNode.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"
#include "Vellamorph-FX/FXBase/Property/PropertyQuery.h"
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"
#include "Vellamorph-Scenegraph/BaseNode.h"

#include <algorithm>
#include <unordered_set>

namespace Vellamorph::FXBase {

namespace {

// Nodes whose mirrored properties are being followed right now: project data may make two
// nodes mirror each other, and the walk must end instead of recursing forever.
std::vector<const Node*>& MirrorWalk()
{
    static std::vector<const Node*> walk;
    return walk;
}

struct MirrorWalkEntry {
    explicit MirrorWalkEntry(const Node* node) { MirrorWalk().push_back(node); }
    ~MirrorWalkEntry() { MirrorWalk().pop_back(); }
    MirrorWalkEntry(const MirrorWalkEntry&) = delete;
    MirrorWalkEntry& operator=(const MirrorWalkEntry&) = delete;
};

// True when target is root or lies in root's sub-node lists, at any depth.
bool SubTreeContains(const Node* root, const Node* target)
{
    std::vector<const Node*> pending{root};
    std::unordered_set<const Node*> seen;
    while (!pending.empty()) {
        const Node* n = pending.back();
        pending.pop_back();
        if (n == target)
            return true;
        if (!seen.insert(n).second)
            continue;
        pending.insert(pending.end(), n->m_subNodes.begin(), n->m_subNodes.end());
    }
    return false;
}

using NodePools = Core::SizeClassPools<Node::kPoolGranule, Node::kLargestPooled / Node::kPoolGranule>;

bool OnMirrorWalk(const Node* node)
{
    const auto& walk = MirrorWalk();
    return std::find(walk.begin(), walk.end(), node) != walk.end();
}

} // namespace

void* Node::operator new(size_t size)
{
    return NodePools::Allocate(size);
}

void Node::operator delete(void* block, size_t size)
{
    NodePools::Free(block, size);
}

// A new node has no input groups or connections to clear.
Node::Node()
{
    m_time.SetNode(this);
    SetOwnerNode(this);
}

Node::~Node()
{
    ClearChildNodes();
    for (Node* sub : m_subNodes) {
        StopEvent stop;
        sub->HandleEvent(&stop);
        sub->Release();
    }
    m_subNodes.clear();
    ClearInputConnections();
    ClearInstanceOwner();
}

// ---- property-manager side ----

void Node::Accept(TreeNodeIterator* iterator)
{
    PropertyManager::Accept(iterator);
    if (!iterator)
        return;
    for (Node* sub : m_subNodes)
        sub->Accept(iterator);
}

void Node::OnPropertyChanged(Property* property)
{
    if (property)
        property->Update(0.0f, true);
}

// ---- property routing ----

bool Node::FindMirrorSource(Property* p, Node*& sourceNode, Property*& sourceProperty)
{
    sourceNode = nullptr;
    sourceProperty = nullptr;
    if (!p || !p->instanceInfo || !m_layer)
        return false;
    Node* s = m_layer->FindNodeByGuid(p->instanceInfo->sourceNode);
    if (!s || s == this || OnMirrorWalk(s))
        return false;
    Property* sp = s->FindProperty(p->instanceInfo->sourceGroup.c_str(), p->instanceInfo->sourceProperty.c_str());
    if (!sp)
        return false;
    sourceNode = s;
    sourceProperty = sp;
    return true;
}

bool Node::GetPropertyUI(PropertyQuery& query)
{
    Property* p = query.property;
    if (!p)
        return false;
    if (query.kind == PropertyQuery::kEditableWhileEmbedding) {
        PropertyGroup* group = p->group;
        query.editable = !(m_exportsEmbeddedProperties && group && !p->instanceInfo &&
                           !(group->name == "Transform" || group->name == "Exposed Properties" ||
                             (group->parent && group->parent->name == "Exposed Properties") ||
                             group->name == "Material Preview" || group->name == "Resolution") &&
                           p->name != "Preview In Viewport");
        return true;
    }
    Node* s = nullptr;
    Property* sp = nullptr;
    if (FindMirrorSource(p, s, sp)) {
        MirrorWalkEntry entry(this);
        query.property = sp;
        return s->GetPropertyUI(query);
    }
    return QueryPropertyUI(query);
}

void Node::CommitPropertyChange(Property* property)
{
    if (property && property->instanceInfo && m_layer) {
        Node* s = m_layer->FindNodeByGuid(property->instanceInfo->sourceNode);
        if (s && s != this && !OnMirrorWalk(s)) {
            Property* sp = s->FindProperty(property->instanceInfo->sourceGroup.c_str(),
                                           property->instanceInfo->sourceProperty.c_str());
            if (!sp) {
                if (PropertyGroup* exposed = s->FindGroup("Exposed Properties"))
                    if (PropertyGroup* sub = exposed->FindSubGroup(property->instanceInfo->sourceGroup))
                        sp = sub->FindPropertyStr(property->instanceInfo->sourceProperty);
            }
            if (sp) {
                property->CopyValueTo(s, sp, false);
                MirrorWalkEntry entry(this);
                if (IsPropertyInstanced(property))
                    s->CommitPropertyChange(sp);
                else
                    s->OnPropertyChanged(sp);
                return;
            }
        }
    }
    OnPropertyChanged(property);
    // Carrying the change across instances belongs to the instance-owner record, which
    // this node never has until that code exists.
}

bool Node::GetDependentProperties(Property* property, DependencyList* list)
{
    Node* s = nullptr;
    Property* sp = nullptr;
    if (FindMirrorSource(property, s, sp)) {
        property->CopyValueTo(s, sp, false);
        {
            MirrorWalkEntry entry(this);
            s->GetDependentProperties(sp, list);
        }
        if (list)
            list->entries.clear();
    }
    return CollectDependentProperties(property, list);
}

bool Node::ForwardPropertyRequest(Property* property, int32_t request)
{
    Node* s = nullptr;
    Property* sp = nullptr;
    if (FindMirrorSource(property, s, sp)) {
        property->CopyValueTo(s, sp, false);
        MirrorWalkEntry entry(this);
        return s->ForwardPropertyRequest(sp, request);
    }
    return HandlePropertyRequest(property, request);
}

void Node::PropertyChanged(Property* property)
{
    OnPropertyChanged(property);
}

Property* Node::CreateDynamicProperty(PropertyGroup* /*group*/, const std::string& /*name*/)
{
    return nullptr;
}

// ---- defaults with work ----

int32_t Node::GetModifierBlendMode()
{
    // Modifier engine nodes come with the scene graph; until then no node is one.
    return -1;
}

bool Node::RenderManipulators(void* /*viewport*/, ManipulatorRecord& record)
{
    record.handles.clear();
    record.pointer = nullptr;
    record.flagA = false;
    record.flagB = false;
    record.flagC = true;
    return false;
}

int32_t Node::HitTestManipulator(const int32_t* /*point*/, int32_t /*value*/, bool* hit)
{
    if (hit)
        *hit = false;
    return -1;
}

Property* Node::FindProperty(const char* groupName, const char* propertyName)
{
    return PropertyManager::FindProperty(groupName, propertyName);
}

void Node::CollectInputConnections(bool /*excludeEnvelopeInputs*/)
{
    // The node's own input connections come with their own code.
}

Core::Envelope* Node::GetEnvelopeForProperty(Property* /*property*/)
{
    return nullptr;
}

void Node::ValidateEmbeddedNodes()
{
}

bool Node::IsPropertyInstanced(Property* /*property*/)
{
    return false;
}

bool Node::CopyTo(Node* destination, uint32_t /*flags*/, CopyObserver* /*observer*/)
{
    // The full copy comes with its own code; until then a copy is the fresh node.
    return destination != nullptr;
}

bool Node::CopyValuesTo(Node* destination, bool /*newGuid*/, bool /*copyLinks*/, CopyObserver* /*observer*/,
                        bool /*copySubNodes*/)
{
    return destination != nullptr;
}

bool Node::SyncTo(Node* destination, bool /*newGuid*/, bool /*copyLinks*/, CopyObserver* /*observer*/,
                  bool /*copySubNodes*/, bool /*copyDefaults*/)
{
    return destination != nullptr;
}

void Node::ClearInputConnections()
{
    for (InputGroup* group : m_inputGroups)
        delete group;
    m_inputGroups.clear();
    m_inputConnections.clear();
}

void Node::RebuildInputConnections()
{
}

InputConnection* Node::FindInputConnection(const std::string& name)
{
    for (InputConnection& c : m_inputConnections)
        if (c.name == name)
            return &c;
    return nullptr;
}

void Node::ClearInstanceOwner()
{
    m_instanceOwnerGuid.clear();
    m_instanceOwnerLayerGuid.clear();
    m_instanceOwnerResource = 0;
    m_instanceRoot = false;
}

void Node::SetInstanceOwner(const std::string& ownerGuid, const std::string& ownerLayerGuid)
{
    m_instanceOwnerGuid = ownerGuid;
    m_instanceOwnerLayerGuid = ownerLayerGuid;
    m_instanceOwnerResource = 0;
    Document* document = Document::GetCurrent();
    Layer* layer = document && !ownerLayerGuid.empty() ? document->FindLayer(ownerLayerGuid) : m_layer;
    if (!layer || !layer->FindNodeByGuid(ownerGuid))
        VM_WARNING << "Node::SetNodeInstanceOwner - Could not locate instance owner.";
}

void Node::SetInstanceOwnerResource(const std::string& ownerGuid, int32_t resourceId)
{
    // Asset resources hold their owner nodes themselves; the record is all this node keeps.
    m_instanceOwnerGuid = ownerGuid;
    m_instanceOwnerLayerGuid.clear();
    m_instanceOwnerResource = resourceId;
}

void Node::ResolveEmbeddedNodes()
{
    if (m_embeddedNodeGuids.empty())
        return;
    std::vector<std::string> kept;
    for (const std::string& guid : m_embeddedNodeGuids) {
        Node* embedded = m_layer ? m_layer->FindNodeByGuid(guid) : nullptr;
        if (!embedded)
            continue;
        embedded->m_hostGuid = m_guid;
        kept.push_back(guid);
    }
    m_embeddedNodeGuids.swap(kept);
}

// ---- state operations ----

void Node::SetVisible(bool on)
{
    m_visible = on;
    // Instances follow through the instance-owner record, which this node does not have.
}

Scenegraph::BaseNode* Node::GetEngineNodeOrOverride()
{
    return m_engineNodeOverride ? m_engineNodeOverride : GetEngineNode();
}

Core::NodeInput* Node::FindEngineNodeInput(const std::string& name)
{
    Scenegraph::BaseNode* engine = GetEngineNode();
    return engine ? engine->FindNodeInput(name.c_str()) : nullptr;
}

Node* Node::FindSceneNode()
{
    if (GetEngineScene())
        return this;
    for (Node* sub : m_subNodes)
        if (Node* found = sub->FindSceneNode())
            return found;
    return nullptr;
}

void Node::RegisterProperty(const std::string& name, Property* property)
{
    if (!property)
        VM_ASSERT_FAILED("pProperty") << "invalid property";
    m_propertiesByName[name] = property;
}

Property* Node::FindRegisteredProperty(const std::string& name)
{
    const auto it = m_propertiesByName.find(name);
    return it == m_propertiesByName.end() ? nullptr : it->second;
}

void Node::AddSelectedElement(int32_t index, bool /*undo*/)
{
    m_selectedElements.push_back(index);
}

void Node::SetSelectedElements(const std::vector<int32_t>& indices)
{
    m_selectedElements = indices;
}

void Node::ClearSelectedElements()
{
    m_selectedElements.clear();
}

bool Node::RemoveSelectedElement(int32_t index)
{
    const auto it = std::find(m_selectedElements.begin(), m_selectedElements.end(), index);
    if (it == m_selectedElements.end())
        return false;
    m_selectedElements.erase(it);
    return true;
}

bool Node::GetSelectedElements(std::vector<int32_t>& out) const
{
    out = m_selectedElements;
    return !out.empty();
}

bool Node::SupportsManipulatorMode(int32_t mode)
{
    return (GetManipulatorModeMask() >> (static_cast<uint32_t>(mode) & 31u)) & 1u;
}

void Node::SetElementPosition(uint32_t id, const std::array<float, 3>& position)
{
    m_elementPositions[id] = position;
}

std::array<float, 3> Node::GetElementPosition(uint32_t id) const
{
    const auto it = m_elementPositions.find(id);
    return it == m_elementPositions.end() ? std::array<float, 3>{0.0f, 0.0f, 0.0f} : it->second;
}

void Node::SetActiveManipulatorMode(int32_t mode)
{
    m_activeManipulatorMode = mode;
}

void Node::SelectInDocument(DocumentSelection* selection, bool selectionChanged)
{
    Document* document = Document::GetCurrent();
    if (!selection || !document || document->IsNodeSelected(this))
        return;
    selection->Set(this, nullptr, false);
    document->selectionChanged = selectionChanged;
}

void Node::CollectActiveSubTree(double time, std::vector<Node*>& list)
{
    list.push_back(this);
    for (Node* sub : m_subNodes) {
        if (!sub->m_visible)
            continue;
        const double start = sub->m_time.GetStart();
        const double local = time - start;
        if (local >= 0.0 && local < static_cast<double>(sub->m_time.GetEnd()) - start &&
            sub->m_time.IsActive(time))
            sub->CollectActiveSubTree(local, list);
    }
}

void Node::CollectSubTree(std::vector<Node*>& list)
{
    list.push_back(this);
    for (Node* sub : m_subNodes)
        sub->CollectSubTree(list);
}

void Node::CollectChildNodesOfSubTree(std::vector<ChildNode*>& list)
{
    list.insert(list.end(), m_childNodes.begin(), m_childNodes.end());
    for (Node* sub : m_subNodes)
        sub->CollectChildNodesOfSubTree(list);
}

// ---- sub-nodes ----

Node* Node::GetSubNode(uint32_t index) const
{
    if (index >= m_subNodes.size()) {
        VM_ASSERT_FAILED("index < GetNumSubNodes()") << "index out of bounds";
        return nullptr;
    }
    return m_subNodes[index];
}

bool Node::AddSubNode(Node* node)
{
    if (!node) {
        VM_ASSERT_FAILED("node != 0") << "invalid node";
        return false;
    }
    // A node under itself or under one of its own sub-nodes would make every walk endless.
    if (SubTreeContains(node, this)) {
        VM_ASSERT_FAILED("false") << "node can not be a sub-node of itself";
        return false;
    }
    m_subNodes.push_back(node);
    node->AddRef();
    node->m_parent = this;
    node->m_layer = m_layer;
    for (Node* sub : node->m_subNodes)
        sub->SetLayerRecursive(m_layer, true);
    if (m_layer)
        m_layer->InvalidateNodeCaches();
    return true;
}

bool Node::RemoveSubNode(Node* node)
{
    const auto it = std::find(m_subNodes.begin(), m_subNodes.end(), node);
    if (it == m_subNodes.end())
        return false;
    StopEvent stop;
    node->HandleEvent(&stop);
    node->m_parent = nullptr;
    node->m_layer = nullptr;
    for (Node* sub : node->m_subNodes)
        sub->SetLayerRecursive(nullptr, true);
    // The stop event may have changed the list.
    const auto at = std::find(m_subNodes.begin(), m_subNodes.end(), node);
    if (at != m_subNodes.end())
        m_subNodes.erase(at);
    if (m_layer)
        m_layer->InvalidateNodeCaches();
    return true;
}

bool Node::RemoveAndReleaseSubNode(Node* node)
{
    if (!RemoveSubNode(node))
        return false;
    node->Release();
    return true;
}

void Node::SetLayerRecursive(Layer* layer, bool recursive)
{
    m_layer = layer;
    if (!recursive)
        return;
    for (Node* sub : m_subNodes)
        sub->SetLayerRecursive(layer, true);
}

// ---- child-node records ----

void Node::ClearChildNodes()
{
    for (ChildNode* record : m_childNodes)
        delete record;
    m_childNodes.clear();
    // The index would point at deleted records.
    m_childNodesByUid.clear();
}

void Node::RebuildChildNodeIndex()
{
    m_childNodesByUid.clear();
    for (ChildNode* record : m_childNodes)
        m_childNodesByUid.emplace(record->uid, record);
}

Node::ChildNode* Node::FindChildNodeByUid(const std::string& uid) const
{
    const auto it = m_childNodesByUid.find(uid);
    return it == m_childNodesByUid.end() ? nullptr : it->second;
}

} // namespace Vellamorph::FXBase
