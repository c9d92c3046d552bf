#pragma once
// A visitor of the document tree: called once for each object a walk reaches. It owns
// nothing of the tree.
namespace Vellamorph::FXBase {

class TreeNode;

class TreeNodeIterator {
public:
    virtual void Visit(TreeNode* node) = 0;
    virtual ~TreeNodeIterator() = default;
};

} // namespace Vellamorph::FXBase
