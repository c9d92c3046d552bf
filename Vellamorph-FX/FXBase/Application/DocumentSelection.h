#pragma once
// What is selected in a document: (node, child-node record or null) pairs in order.
#include "Vellamorph-FX/FXBase/Application/Node.h"

#include <utility>
#include <vector>

namespace Vellamorph::FXBase {

class DocumentSelection {
public:
    // Empties the list first unless append is set, then appends the pair (nothing for a
    // null node).
    void Set(Node* node, Node::ChildNode* record, bool append);
    // True when the node is selected as a whole node.
    bool ContainsNode(const Node* node) const;

    std::vector<std::pair<Node*, Node::ChildNode*>> entries;
};

} // namespace Vellamorph::FXBase
