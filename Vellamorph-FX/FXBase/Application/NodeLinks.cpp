// Child and input links, node-graph placement, GUIDs and duplication.
#include "Platform/System/SequentialUuid.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/NodeInput.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Application/NodeChildNode.h"
#include "Vellamorph-FX/FXBase/Effect/Effect.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyGroup.h"

#include <algorithm>

namespace Vellamorph::FXBase {

namespace {

// Copy flags that duplication adjusts.
constexpr uint32_t kCopySubNodes = 4;
constexpr uint32_t kCopyInstanceOwner = 8;

bool SameInputLink(const InputLink& a, const InputLink& b)
{
    return a.guid == b.guid && a.childId == b.childId && a.inputName == b.inputName &&
           a.nodeInputName == b.nodeInputName;
}

Property* FindPropertyByAliasRecursive(const PropertyGroup* group, const std::string& alias)
{
    if (Property* p = group->FindPropertyByAlias(alias))
        return p;
    for (const PropertyGroup* sub : group->subGroups)
        if (Property* p = FindPropertyByAliasRecursive(sub, alias))
            return p;
    return nullptr;
}

} // namespace

// ---- child links ----

void Node::AddChildLinkRecord(const ChildLink& link)
{
    for (const ChildLink& existing : m_childLinks)
        if (existing.guid == link.guid && existing.subNodeId == link.subNodeId)
            return;
    m_childLinks.push_back(link);
    m_changeFlags |= kChangedLinks;
}

void Node::AddChildLink(const std::string& guid)
{
    if (!guid.empty())
        AddChildLinkRecord(ChildLink{guid, std::string()});
}

void Node::AddChildLink(const std::string& guid, const std::string& subNodeId)
{
    if (!guid.empty())
        AddChildLinkRecord(ChildLink{guid, subNodeId});
}

void Node::AddChildLinkTo(Node* node)
{
    if (node)
        AddChildLink(node->m_guid);
}

void Node::AddChildLinkTo(Node* node, const std::string& subNodeId)
{
    if (node)
        AddChildLink(node->m_guid, subNodeId);
}

void Node::RemoveChildLink(const std::string& guid)
{
    if (guid.empty())
        return;
    std::vector<ChildLink> kept;
    for (const ChildLink& link : m_childLinks)
        if (link.guid != guid || !link.subNodeId.empty())
            kept.push_back(link);
    m_childLinks.clear();
    m_changeFlags |= kChangedLinks;
    for (const ChildLink& link : kept)
        AddChildLinkRecord(link);
}

void Node::RemoveChildLinkTo(Node* node)
{
    if (node)
        RemoveChildLink(node->m_guid);
}

void Node::ClearChildLinks()
{
    m_childLinks.clear();
    m_changeFlags |= kChangedLinks;
}

// ---- input links ----

void Node::AddInputLink(const InputLink& link, bool notify)
{
    const bool exists = std::any_of(m_inputLinks.begin(), m_inputLinks.end(),
                                    [&](const InputLink& l) { return SameInputLink(l, link); });
    if (!exists)
        m_inputLinks.push_back(link);

    if (!link.inputName.empty() && link.inputName[0] == '!') {
        for (InputConnection& c : m_inputConnections)
            if (c.name == "Value Nodes")
                c.visible = true;
    } else {
        for (InputConnection& c : m_inputConnections) {
            if (c.excludedFromLinkMatching)
                continue;
            if (c.name == link.inputName || (c.input && c.input->HasName(link.inputName.c_str())))
                c.visible = true;
        }
    }
    m_changeFlags |= kChangedLinks;
    if (notify)
        OnInputLinksChanged(link.inputName.c_str());
}

void Node::AddInputLinkByGuid(const std::string& guid, const std::string& inputName)
{
    if (guid.empty())
        return;
    InputLink link;
    link.guid = guid;
    link.inputName = inputName;
    AddInputLink(link, true);
}

void Node::AddInputLinkByGuid(const std::string& guid, const std::string& childId, const std::string& inputName)
{
    if (guid.empty())
        return;
    InputLink link;
    link.guid = guid;
    link.childId = childId;
    link.inputName = inputName;
    AddInputLink(link, true);
}

void Node::AddInputLinkFrom(Node* source, const std::string& inputName)
{
    if (source)
        AddInputLinkByGuid(source->m_guid, inputName);
}

void Node::AddInputLinkFrom(Node* source, const std::string& childId, const std::string& inputName)
{
    if (source)
        AddInputLinkByGuid(source->m_guid, childId, inputName);
}

void Node::AddNodeInputLink(const std::string& guid, const std::string& childId, const std::string& nodeInputName,
                            const std::string& inputName)
{
    if (guid.empty())
        return;
    InputLink link;
    link.guid = guid;
    link.childId = childId;
    link.nodeInputName = nodeInputName;
    link.inputName = inputName;
    for (const InputLink& existing : m_inputLinks)
        if (SameInputLink(existing, link))
            return;
    m_inputLinks.push_back(link);
    m_changeFlags |= kChangedLinks;
}

void Node::AddNodeInputLinkByGuid(const std::string& guid, const std::string& nodeInputName,
                                  const std::string& inputName)
{
    AddNodeInputLink(guid, std::string(), nodeInputName, inputName);
}

void Node::AddNodeInputLinkFrom(Node* source, const std::string& nodeInputName, const std::string& inputName)
{
    if (source && !source->m_guid.empty())
        AddNodeInputLink(source->m_guid, std::string(), nodeInputName, inputName);
}

void Node::AddNodeInputLinkFrom(Node* source, const std::string& childId, const std::string& nodeInputName,
                                const std::string& inputName)
{
    if (source && !source->m_guid.empty())
        AddNodeInputLink(source->m_guid, childId, nodeInputName, inputName);
}

void Node::RemoveInputLink(const InputLink& link)
{
    if (link.guid.empty() || link.inputName.empty())
        return;
    std::vector<InputLink> kept;
    for (const InputLink& l : m_inputLinks)
        if (!(l.guid == link.guid && l.inputName == link.inputName && l.childId == link.childId))
            kept.push_back(l);
    m_inputLinks.clear();
    for (const InputLink& l : kept)
        AddInputLink(l, false);
    m_changeFlags |= kChangedLinks;
    OnInputLinksChanged(link.inputName.c_str());
}

void Node::RemoveInputLink(const std::string& guid, const std::string& inputName)
{
    InputLink link;
    link.guid = guid;
    link.inputName = inputName;
    RemoveInputLink(link);
}

void Node::RemoveInputLinkFrom(Node* source, const std::string& inputName)
{
    if (source)
        RemoveInputLink(source->m_guid, inputName);
}

void Node::RemoveInputLinksTo(const std::string& inputName)
{
    if (inputName.empty())
        return;
    std::vector<InputLink> kept;
    for (const InputLink& l : m_inputLinks)
        if (l.inputName != inputName || !l.childId.empty())
            kept.push_back(l);
    m_inputLinks.clear();
    for (const InputLink& l : kept)
        AddInputLink(l, false);
    m_changeFlags |= kChangedLinks;
    OnInputLinksChanged(inputName.c_str());
}

void Node::RemapInputLinksToRenamedInputs()
{
    for (InputLink& link : m_inputLinks) {
        if (link.inputName.empty() || FindInputConnection(link.inputName))
            continue;
        Property* found = nullptr;
        for (uint32_t i = 0; i < GetNumGroups() && !found; ++i)
            found = FindPropertyByAliasRecursive(GetGroup(i), link.inputName);
        if (!found)
            continue;
        if (InputConnection* c = FindInputConnection(found->name)) {
            link.inputName = found->name;
            c->visible = true;
        }
    }
}

uint32_t Node::AddLinksFrom(const Node* source)
{
    if (!source)
        return 0;
    for (const ChildLink& link : source->m_childLinks)
        AddChildLink(link.guid);
    // Copies, as the source may be this node.
    const std::vector<InputLink> inputLinks = source->m_inputLinks;
    for (const InputLink& link : inputLinks)
        AddInputLink(link, true);
    const std::vector<ChildNode*> records = source->m_childNodes;
    for (const ChildNode* r : records) {
        auto* copy = new ChildNode(this);
        copy->name = r->name;
        copy->uid = r->uid;
        std::copy(r->rect, r->rect + 4, copy->rect);
        copy->childLinks = r->childLinks;
        copy->inputLinks = r->inputLinks;
        copy->sourceChildLinks = r->sourceChildLinks;
        m_childNodes.push_back(copy);
    }
    return static_cast<uint32_t>(records.size());
}

// ---- node-graph placement ----

void Node::GetNodeGraphRect(int32_t out[4])
{
    std::copy(m_nodeGraphRect, m_nodeGraphRect + 4, out);
    if (!m_expanded)
        return;
    for (Node* sub : m_subNodes) {
        int32_t s[4];
        sub->GetNodeGraphRect(s);
        out[0] = std::min(out[0], s[0]);
        out[1] = std::min(out[1], s[1]);
        out[2] = std::max(out[2], s[2] + 40);
        out[3] = std::max(out[3], s[3] + 60);
    }
}

void Node::SetNodeGraphPosition(int32_t x, int32_t y)
{
    m_nodeGraphRect[2] += x - m_nodeGraphRect[0];
    m_nodeGraphRect[3] += y - m_nodeGraphRect[1];
    m_nodeGraphRect[0] = x;
    m_nodeGraphRect[1] = y;
    m_changeFlags |= kChangedRect;
    // Owners and instances move along through the instance-owner record, which this node
    // does not have.
}

int32_t Node::GetDisplayShape() const
{
    if (!m_thumbExpanded)
        return m_nodeShape;
    switch (m_nodeShape) {
    case 0:
    case 7:
    case 15:
        return 3;
    case 5:
        return 8;
    case 11:
        return 10;
    default:
        return m_nodeShape;
    }
}

// ---- GUIDs and duplication ----

void Node::GenerateNewGuid()
{
    Platform::Uuid uuid;
    m_guid = Platform::CreateSequentialUuid(uuid) ? Core::ToUpper(Platform::UuidToString(uuid)) : std::string();
}

Node* Node::Duplicate(uint32_t flags, CopyObserver* observer)
{
    Document* document = Document::GetCurrent();
    if (!document) {
        VM_ASSERT_FAILED("false") << "invalid fxDocument";
        return nullptr;
    }
    if (ManagesOwnSubNodes())
        flags &= ~kCopySubNodes;
    flags |= kCopyInstanceOwner;

    if (GetNodeKind() != 0) {
        // Instances duplicate through their source, which comes with the instance node.
        return nullptr;
    }
    FactoryManager* registry = document->factoryManager ? document->factoryManager : FactoryManager::GetInstance();
    Node* copy = registry ? registry->CreateEffect(static_cast<Effect*>(this)->classInfo.classId) : nullptr;
    if (!copy) {
        VM_ASSERT_FAILED("false") << "unable to duplicate effect";
        return nullptr;
    }
    if (!CopyTo(copy, flags, observer)) {
        copy->Release();
        return nullptr;
    }
    return copy;
}

} // namespace Vellamorph::FXBase
