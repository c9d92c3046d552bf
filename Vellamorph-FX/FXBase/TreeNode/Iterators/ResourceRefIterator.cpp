#include "Vellamorph-FX/FXBase/TreeNode/Iterators/ResourceRefIterator.h"

#include "Vellamorph-FX/FXBase/TreeNode/Iterators/NodeInstanceAccess.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/TreeNodeCasts.h"

namespace Vellamorph::FXBase {

void ResourceRefIterator::Visit(TreeNode* treeNode)
{
    if (Node* node = AsNode(treeNode)) {
        if (NodeInstanceAccess::Get()->GetInstanceResourceId(node) == value)
            ++count;
    } else if (PropertyResource* p = AsResourceProperty(treeNode)) {
        if (p->resourceId == value)
            ++count;
    }
}

} // namespace Vellamorph::FXBase
