#include "Vellamorph-Scenegraph/BaseCameraNode.h"

namespace Vellamorph::Scenegraph {

namespace {
bool IsLinked(const Core::NodeInput& input, const BaseNode* node)
{
    for (uint32_t i = 0; i < input.GetNumConnections(); ++i)
        if (input.GetConnection(i).node == node)
            return true;
    return false;
}
} // namespace

BaseCameraNode::BaseCameraNode() = default;

uint64_t BaseCameraNode::GetTypeId() const
{
    return kTypeId;
}

void BaseCameraNode::GetNodeInputs(std::vector<Core::NodeInput*>& inputs)
{
    inputs.push_back(&m_includedObjects);
    inputs.push_back(&m_excludedObjects);
    Node::GetNodeInputs(inputs);
}

void BaseCameraNode::OnPropagateTime(double time, BaseCameraNode*& best, int32_t channel)
{
    if (!IsActiveAtTime(time - startTime) || !IsEnabled() || m_excludedFromSelection != 0 ||
        m_selectionChannel != channel)
        return;
    if (!best || GetCameraPriority() > best->GetCameraPriority())
        best = this;
}

bool BaseCameraNode::IsNodeVisible(const BaseNode* node) const
{
    if (!node)
        return true;
    if (m_includedObjects.GetNumConnections() > 0)
        return IsLinked(m_includedObjects, node);
    return !IsLinked(m_excludedObjects, node);
}

} // namespace Vellamorph::Scenegraph
