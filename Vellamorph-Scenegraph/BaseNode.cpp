#include "Vellamorph-Scenegraph/BaseNode.h"

#include "Vellamorph-Core/Core/System/Envelope.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/NodeInput.h"
#include "Vellamorph-Scenegraph/SceneTraversal.h"

#include <algorithm>
#include <cstring>

namespace Vellamorph::Scenegraph {

namespace {

constexpr const char* kSceneRootName = "Scene Root";

// Counts the depth of one kind of recursive walk. The rebuild cuts cycles before the scene
// walks the graph; a graph linked by hand may still hold one, and the walk then stops at
// kMaxWalkDepth instead of overflowing the stack.
class WalkDepth {
public:
    explicit WalkDepth(uint32_t& depth) : m_depth(depth)
    {
        m_ok = ++m_depth <= BaseNode::kMaxWalkDepth;
        if (!m_ok && m_depth == BaseNode::kMaxWalkDepth + 1)
            VM_WARNING << "Node hierarchy deeper than " << BaseNode::kMaxWalkDepth
                       << " levels (a cycle?); the walk stops there.";
    }
    ~WalkDepth() { --m_depth; }
    WalkDepth(const WalkDepth&) = delete;
    WalkDepth& operator=(const WalkDepth&) = delete;
    bool Ok() const { return m_ok; }

private:
    uint32_t& m_depth;
    bool m_ok;
};

uint32_t g_propagateDepth = 0;
uint32_t g_evaluateDepth = 0;
uint32_t g_resetDepth = 0;
uint32_t g_traverseDepth = 0;
uint32_t g_searchDepth = 0;
uint32_t g_upwardDepth = 0;

// Kept from node to node during one traversal: the walk is inside the target's subtree.
bool g_insideTarget = false;

bool Contains(const std::vector<BaseNode*>& list, const BaseNode* node)
{
    return std::find(list.begin(), list.end(), node) != list.end();
}

// The node's place in a child or parent list; the list's count when it is not there.
template <typename List>
uint32_t PlaceIn(const List& list, const BaseNode* node)
{
    uint32_t i = 0;
    while (i < list.Count() && list[i] != node)
        ++i;
    return i;
}

// The first entry whose name equals the text exactly.
template <typename T>
T* FirstNamed(const std::vector<T*>& list, const char* name)
{
    for (T* entry : list)
        if (entry && std::strcmp(entry->GetName(), name) == 0)
            return entry;
    return nullptr;
}

} // namespace

bool BaseNode::IsKindOf(uint64_t prime) const
{
    return prime != 0 && GetTypeId() % prime == 0;
}

uint64_t BaseNode::GetTypeId() const
{
    return kTypeId;
}

Core::Envelope* BaseNode::FindEnvelope(const char* name)
{
    if (!name)
        return nullptr;
    std::vector<Core::Envelope*> envelopes;
    GetEnvelopes(envelopes);
    return FirstNamed(envelopes, name);
}

Core::NodeInput* BaseNode::FindNodeInput(const char* name)
{
    if (!name)
        return nullptr;
    std::vector<Core::NodeInput*> inputs;
    GetNodeInputs(inputs);
    return FirstNamed(inputs, name);
}

void BaseNode::GetEnvelopes(std::vector<Core::Envelope*>& /*envelopes*/)
{
}

void BaseNode::GetNodeInputs(std::vector<Core::NodeInput*>& inputs)
{
    std::vector<Core::Envelope*> envelopes;
    GetEnvelopes(envelopes);
    for (Core::Envelope* e : envelopes)
        if (e && (e->flags & Core::Envelope::kFlagListedInput))
            inputs.push_back(&e->GetInput());
}

uint32_t BaseNode::GetOutputConnectors(std::vector<OutputConnector>& /*outputs*/)
{
    return 0;
}

void BaseNode::ClearInputConnections()
{
    std::vector<Core::NodeInput*> inputs;
    GetNodeInputs(inputs);
    for (Core::NodeInput* input : inputs)
        input->ClearConnections();
}

void BaseNode::ResetHierarchyState(BaseNode* /*parent*/)
{
    WalkDepth depth(g_resetDepth);
    if (!depth.Ok())
        return;
    resetCount = 0;
    for (uint32_t i = 0; i < m_children.Count(); ++i)
        if (m_children[i])
            m_children[i]->ResetHierarchyState(this);
}

void BaseNode::EvaluateEnvelopes(double time)
{
    localTime = time - startTime;
    std::vector<Core::Envelope*> envelopes;
    GetEnvelopes(envelopes);
    for (Core::Envelope* e : envelopes)
        e->Update(static_cast<float>(localTime));
}

void BaseNode::ComputeLocalTransform(BaseNode* parent)
{
    if (parent) {
        transforms[0] = parent->transforms[0];
        transforms[2] = parent->transforms[2];
    } else {
        transforms[0].SetIdentity();
    }
    inheritedMatrix = transforms[0];
    inheritedRotationMatrix = transforms[2];
}

void BaseNode::EvaluateHierarchy(BaseNode* parent, double time)
{
    WalkDepth depth(g_evaluateDepth);
    if (!depth.Ok() || !evaluationEnabled)
        return;
    const bool active = IsActiveAtTime(time - startTime);
    if (active) {
        EvaluateEnvelopes(time);
        ComputeLocalTransform(parent);
    }
    if (!active && StopsAtInactive())
        return;
    for (uint32_t i = 0; i < m_children.Count(); ++i)
        if (m_children[i])
            m_children[i]->EvaluateHierarchy(this, time);
}

void BaseNode::PropagateTime(double time, BaseCameraNode*& best, int32_t channel)
{
    WalkDepth depth(g_propagateDepth);
    if (!depth.Ok())
        return;
    OnPropagateTime(time, best, channel);
    if (!IsActiveAtTime(time - startTime) && StopsAtInactive())
        return;
    for (uint32_t i = 0; i < m_children.Count(); ++i)
        if (m_children[i])
            m_children[i]->PropagateTime(time, best, channel);
}

void BaseNode::Traverse(SceneTraversal& traversal, BaseNode* parent, double time, BaseNode* target)
{
    WalkDepth depth(g_traverseDepth);
    if (!depth.Ok())
        return;
    if (!parent)
        g_insideTarget = false;  // a fresh walk
    const bool isLayer = IsKindOf(Kind::kRender2DLayer);
    if (parent && std::strcmp(parent->GetName(), kSceneRootName) == 0 && !isLayer)
        g_insideTarget = false;
    else if (!g_insideTarget)
        g_insideTarget = this == target;

    const bool skip = isLayer && !ContainsNode(target);
    if (target) {
        if (traversal.GetResultCount() != 0)
            return;
    } else if (parent && parent->IsKindOf(Kind::kRender2DLayer)) {
        return;  // the insides of 2D layers are not visited
    }
    if (!skip && (!target || g_insideTarget))
        if (traversal.Visit(this, parent, time - startTime))
            return;
    for (uint32_t i = 0; i < m_children.Count(); ++i)
        if (m_children[i])
            m_children[i]->Traverse(traversal, this, time, target);
}

void BaseNode::AddChild(BaseNode* node)
{
    if (!node)
        return;
    if (!IsChild(node))
        m_children.PushBack(node);
    if (!node->IsParent(this))
        node->m_parents.PushBack(this);
}

void BaseNode::RemoveChild(BaseNode* node)
{
    const uint32_t at = PlaceIn(m_children, node);
    if (at < m_children.Count())
        m_children.RemoveAt(at);
    if (node)
        node->RemoveParent(this);
    if (IsChild(node))
        VM_ASSERT_FAILED("!IsChild(pNode)") << "RemoveChild left the node among the children";
}

void BaseNode::RemoveParent(BaseNode* node)
{
    const uint32_t at = PlaceIn(m_parents, node);
    if (at < m_parents.Count())
        m_parents.RemoveAt(at);
    if (IsParent(node))
        VM_ASSERT_FAILED("!IsParent(pNode)") << "RemoveParent left the node among the parents";
}

bool BaseNode::IsChild(const BaseNode* node) const
{
    return PlaceIn(m_children, node) < m_children.Count();
}

bool BaseNode::IsParent(const BaseNode* node) const
{
    return PlaceIn(m_parents, node) < m_parents.Count();
}

bool BaseNode::IsDescendant(const BaseNode* node) const
{
    WalkDepth depth(g_searchDepth);
    if (!depth.Ok())
        return false;
    for (uint32_t i = 0; i < m_children.Count(); ++i)
        if (m_children[i] && (m_children[i] == node || m_children[i]->IsDescendant(node)))
            return true;
    return false;
}

bool BaseNode::ContainsNode(const BaseNode* node) const
{
    if (node == this)
        return true;
    WalkDepth depth(g_searchDepth);
    if (!depth.Ok())
        return false;
    for (uint32_t i = 0; i < m_children.Count(); ++i)
        if (m_children[i] && m_children[i]->ContainsNode(node))
            return true;
    return false;
}

BaseNode* BaseNode::FindFirstOfKind(uint64_t prime)
{
    if (IsKindOf(prime))
        return this;
    WalkDepth depth(g_searchDepth);
    if (!depth.Ok())
        return nullptr;
    for (uint32_t i = 0; i < m_children.Count(); ++i)
        if (m_children[i])
            if (BaseNode* found = m_children[i]->FindFirstOfKind(prime))
                return found;
    return nullptr;
}

void BaseNode::SortChildren()
{
    const uint32_t count = m_children.Count();
    if (count < 2)
        return;
    for (uint32_t i = 0; i + 1 < count; ++i)
        for (uint32_t j = i + 1; j < count; ++j) {
            BaseNode* a = m_children[i];
            BaseNode* b = m_children[j];
            if (!a || !b)
                continue;
            if (b->GetSortKeyY() < a->GetSortKeyY() ||
                (b->GetSortKeyY() == a->GetSortKeyY() && b->GetSortKeyX() < a->GetSortKeyX()))
                std::swap(m_children[i], m_children[j]);
        }

    const uint32_t limit = count + 1000;
    uint32_t steps = 0;
    bool warned = false;
    std::vector<BaseNode*> dependencies;
    std::vector<BaseNode*> visited;
    for (uint32_t i = 0; i < count;) {
        if (steps >= limit) {
            warned = true;
            VM_WARNING << "Circular dependency detected in SortChildren.";
            break;
        }
        dependencies.clear();
        visited.clear();
        if (m_children[i])
            m_children[i]->CollectDependencies(dependencies, visited, this, 1);
        uint32_t last = i;
        for (uint32_t j = i + 1; j < count; ++j)
            if (Contains(dependencies, m_children[j]))
                last = j;
        if (last == i) {
            ++i;
        } else {
            BaseNode* moved = m_children[last];
            for (uint32_t k = last; k > i; --k)
                m_children[k] = m_children[k - 1];
            m_children[i] = moved;
        }
        ++steps;
    }
    if (steps >= limit && !warned)
        VM_WARNING << "Circular dependency detected in SortChildren.";
}

void BaseNode::SortInputConnections()
{
    std::vector<Core::NodeInput*> inputs;
    GetNodeInputs(inputs);
    for (Core::NodeInput* input : inputs)
        if (input->GetNumConnections() >= 2)
            input->SortConnections();
}

void BaseNode::LinkInputToEnvelopeByName(BaseNode* source, const char* name)
{
    if (!source || !name)
        return;
    std::vector<Core::NodeInput*> inputs;
    GetNodeInputs(inputs);
    for (Core::NodeInput* input : inputs) {
        if (!input->HasName(name))
            continue;
        Core::Envelope* envelope = nullptr;
        if (input->GetEnvelope() && !source->IsKindOf(Kind::kModifier)) {
            std::vector<Core::Envelope*> envelopes;
            source->GetEnvelopes(envelopes);
            for (Core::Envelope* e : envelopes)
                if (e && e->HasName(name)) {
                    envelope = e;
                    break;
                }
        }
        input->AddConnection(source, envelope);  // refuses a source already linked
    }
}

BaseNode* BaseNode::FindEnclosingLayer()
{
    if (IsKindOf(Kind::kRender2DLayer))
        return this;
    WalkDepth depth(g_upwardDepth);
    if (!depth.Ok())
        return nullptr;
    for (uint32_t i = 0; i < m_parents.Count(); ++i)
        if (BaseNode* found = m_parents[i] ? m_parents[i]->FindEnclosingLayer() : nullptr)
            if (found->IsEnabled())
                return found;
    return nullptr;
}

BaseNode* BaseNode::FindSceneRoot()
{
    if (std::strcmp(GetName(), kSceneRootName) == 0)
        return this;
    WalkDepth depth(g_upwardDepth);
    if (!depth.Ok())
        return nullptr;
    for (uint32_t i = 0; i < m_parents.Count(); ++i) {
        BaseNode* p = m_parents[i];
        if (!p || p->IsKindOf(Kind::kRender2DLayer) || !p->IsEnabled())
            continue;
        if (BaseNode* found = p->FindSceneRoot())
            if (found->IsEnabled())
                return found;
    }
    return nullptr;
}

void BaseNode::SetEnabled(bool on)
{
    flags = on ? (flags | kFlagEnabled) : (flags & ~static_cast<uint32_t>(kFlagEnabled));
}

void BaseNode::SetChanged(bool on)
{
    flags = on ? (flags | kFlagChanged) : (flags & ~static_cast<uint32_t>(kFlagChanged));
}

Core::Vector3 BaseNode::GetWorldPosition() const
{
    const Core::Matrix44& w = transforms[0];
    return Core::Vector3{w[3][0], w[3][1], w[3][2]};
}

void BaseNode::SetGuid(const std::string& text)
{
    const size_t n = text.size() < kGuidSize - 1 ? text.size() : kGuidSize - 1;
    std::memcpy(guid, text.data(), n);
    guid[n] = '\0';
}

} // namespace Vellamorph::Scenegraph
