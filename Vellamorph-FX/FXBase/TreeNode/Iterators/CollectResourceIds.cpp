#include "Vellamorph-FX/FXBase/TreeNode/Iterators/CollectResourceIds.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/NodeInstanceAccess.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/TreeNodeCasts.h"

#include <algorithm>

namespace Vellamorph::FXBase {

bool CollectResourceIds::Contains(int32_t value) const
{
    return std::find(ids.begin(), ids.end(), value) != ids.end();
}

void CollectResourceIds::Visit(TreeNode* treeNode)
{
    if (!treeNode) {
        VM_ASSERT_FAILED("node != 0") << "invalid node";
        return;
    }
    if (Node* node = AsNode(treeNode)) {
        const int32_t owner = NodeInstanceAccess::Get()->GetInstanceResourceId(node);
        if (owner != 0 && !Contains(owner))
            ids.push_back(owner);
    } else if (PropertyResource* p = AsResourceProperty(treeNode)) {
        if (!Contains(p->resourceId))
            ids.push_back(p->resourceId);
    }
}

} // namespace Vellamorph::FXBase
