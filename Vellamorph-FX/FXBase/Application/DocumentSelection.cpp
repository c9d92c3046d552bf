#include "Vellamorph-FX/FXBase/Application/DocumentSelection.h"

namespace Vellamorph::FXBase {

void DocumentSelection::Set(Node* node, Node::ChildNode* record, bool append)
{
    if (!append)
        entries.clear();
    if (node)
        entries.emplace_back(node, record);
}

bool DocumentSelection::ContainsNode(const Node* node) const
{
    for (const auto& entry : entries)
        if (entry.first == node && !entry.second)
            return true;
    return false;
}

} // namespace Vellamorph::FXBase
