#include "Vellamorph-FX/FXBase/Application/Layer.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"

#include <unordered_set>

namespace Vellamorph::FXBase {

namespace {

void CollectSubTree(Node* node, std::vector<Node*>& out, std::unordered_set<Node*>& seen)
{
    // Sub-node lists are trees by construction; the set only guards against a damaged one.
    if (!node || !seen.insert(node).second)
        return;
    out.push_back(node);
    for (Node* sub : node->m_subNodes)
        CollectSubTree(sub, out, seen);
}

} // namespace

Layer::Layer()
{
    time.SetLayer(this);
}

Layer::~Layer()
{
    for (Node* node : m_nodes)
        node->Release();
    m_nodes.clear();
}

void Layer::AddNode(Node* node)
{
    if (!node) {
        VM_ASSERT_FAILED("node != 0") << "invalid node";
        return;
    }
    node->AddRef();
    m_nodes.push_back(node);
    node->SetLayerRecursive(this, true);
    InvalidateNodeCaches();
}

Node* Layer::GetNode(uint32_t index) const
{
    if (index >= m_nodes.size()) {
        VM_ASSERT_FAILED("index < GetNumNodes()") << "index out of bounds";
        return nullptr;
    }
    return m_nodes[index];
}

void Layer::CollectNodes(std::vector<Node*>& out) const
{
    std::unordered_set<Node*> seen;
    for (Node* node : m_nodes)
        CollectSubTree(node, out, seen);
}

Node* Layer::FindNodeByGuid(const std::string& guidText)
{
    if (!m_guidMapValid) {
        m_nodesByGuid.clear();
        std::vector<Node*> all;
        CollectNodes(all);
        for (Node* node : all)
            m_nodesByGuid.emplace(node->m_guid, node);  // the first of equal GUIDs wins
        m_guidMapValid = true;
    }
    const auto it = m_nodesByGuid.find(guidText);
    return it == m_nodesByGuid.end() ? nullptr : it->second;
}

} // namespace Vellamorph::FXBase
