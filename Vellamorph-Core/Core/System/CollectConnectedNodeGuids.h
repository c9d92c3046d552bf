#pragma once
// Gathers the GUIDs of the nodes of a layer connected to a node through the node graph: its
// child links, its input links and, with followParents, the child links by which the layer's
// top-level nodes hold it. Depth first in pre-order; every GUID is listed at most once (so
// cycles end), the excluded node never, and a node that cannot be embedded is neither listed
// nor passed through. Entries already in the list count as collected.
//
// Written over the document model's node and layer types, which live above Core: a node
// offers guid, childLinks and inputLinks (each link's guid names the other node) and
// CanBeEmbedded(); a layer offers GetNumNodes(), GetNode(index) and FindNodeByGuid(guid).
#include <string>
#include <vector>

namespace Vellamorph::Core {

namespace Detail {

inline bool IsGuidPresent(const std::vector<std::string>& guids, const std::string& guid)
{
    for (const auto& g : guids)
        if (g == guid)
            return true;
    return false;
}

} // namespace Detail

template <class NodeT, class LayerT>
void CollectConnectedNodeGuids(std::vector<std::string>& guids, const NodeT* node, LayerT& layer,
                               bool followParents, const NodeT* exclude)
{
    if (!node)
        return;
    const auto follow = [&](const std::string& guid, bool parents) {
        const NodeT* target = layer.FindNodeByGuid(guid);
        if (!target || !target->CanBeEmbedded() || Detail::IsGuidPresent(guids, guid) || target == exclude)
            return;
        guids.push_back(guid);
        CollectConnectedNodeGuids(guids, target, layer, parents, exclude);
    };
    for (const auto& link : node->childLinks)
        follow(link.guid, false);
    for (const auto& link : node->inputLinks)
        follow(link.guid, true);
    if (!followParents)
        return;
    const unsigned count = layer.GetNumNodes();
    for (unsigned i = 0; i < count; ++i) {
        const NodeT* parent = layer.GetNode(i);
        if (!parent)
            continue;
        for (const auto& link : parent->childLinks) {
            if (link.guid != node->guid)
                continue;
            if (parent->CanBeEmbedded() && !Detail::IsGuidPresent(guids, parent->guid) && parent != exclude) {
                guids.push_back(parent->guid);
                CollectConnectedNodeGuids(guids, parent, layer, true, exclude);
            }
        }
    }
}

} // namespace Vellamorph::Core
