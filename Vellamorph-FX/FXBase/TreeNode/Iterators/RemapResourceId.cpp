#include "Vellamorph-FX/FXBase/TreeNode/Iterators/RemapResourceId.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-FX/FXBase/Resource/Resource.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/NodeInstanceAccess.h"
#include "Vellamorph-FX/FXBase/TreeNode/Iterators/TreeNodeCasts.h"

namespace Vellamorph::FXBase {

void RemapResourceId::Visit(TreeNode* treeNode)
{
    if (!treeNode) {
        VM_ASSERT_FAILED("node != 0") << "invalid node";
        return;
    }
    if (!from)
        return;
    if (Node* node = AsNode(treeNode)) {
        NodeInstanceAccess* access = NodeInstanceAccess::Get();
        const auto owner = static_cast<uint32_t>(access->GetInstanceResourceId(node));
        if (owner == 0 || static_cast<int32_t>(owner & 0xFFFFu) != from->GetId())
            return;
        if (to)
            access->SetNodeInstanceOwner(node, access->GetInstanceOwnerName(node),
                                         static_cast<int32_t>((owner & 0xFFFF0000u) |
                                                              static_cast<uint32_t>(to->GetId())));
        else
            access->ClearInstanceInfo(node);
        return;
    }
    PropertyResource* p = AsResourceProperty(treeNode);
    if (!p)
        return;
    const auto v = static_cast<uint32_t>(p->resourceId);
    const auto c = static_cast<uint32_t>(from->GetFullReference());
    const bool hasSubs = from->GetNumSubResources() > 0;
    const bool match = hasSubs ? (v & 0xFFFFu) == c : v == c;
    if (!match)
        return;
    if (!to)
        p->resourceId = 0;
    else if (to->GetNumSubResources() > 0 && hasSubs)
        p->resourceId = static_cast<int32_t>((v & 0xFFFF0000u) | static_cast<uint32_t>(to->GetId()));
    else
        p->resourceId = to->GetFullReference();
    if (notify)
        NotifyOwner(p);
}

} // namespace Vellamorph::FXBase
