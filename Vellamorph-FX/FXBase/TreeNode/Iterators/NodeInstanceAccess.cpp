#include "Vellamorph-FX/FXBase/TreeNode/Iterators/NodeInstanceAccess.h"

namespace Vellamorph::FXBase {

namespace {

class NotInstanced final : public NodeInstanceAccess {
public:
    int32_t GetInstanceResourceId(Node* /*node*/) override { return 0; }
    std::string GetInstanceOwnerName(Node* /*node*/) override { return std::string(); }
    void SetNodeInstanceOwner(Node* /*node*/, const std::string& /*ownerName*/, int32_t /*resourceId*/) override {}
    void ClearInstanceInfo(Node* /*node*/) override {}
};

NotInstanced g_default;
NodeInstanceAccess* g_access = &g_default;

} // namespace

NodeInstanceAccess* NodeInstanceAccess::Get()
{
    return g_access;
}

void NodeInstanceAccess::Set(NodeInstanceAccess* access)
{
    g_access = access ? access : &g_default;
}

} // namespace Vellamorph::FXBase
