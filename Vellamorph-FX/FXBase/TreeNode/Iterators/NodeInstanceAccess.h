#pragma once
// How the resource-reference visitors read and rewrite a node's instance owner (the owner
// node id and the resource id an instanced node came from). The node model installs its
// own; until then the default answers that no node is instanced and changes nothing.
#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

class Node;

class NodeInstanceAccess {
public:
    virtual ~NodeInstanceAccess() = default;

    // 0 when the node is not instanced.
    virtual int32_t GetInstanceResourceId(Node* node) = 0;
    virtual std::string GetInstanceOwnerName(Node* node) = 0;
    // An empty owner name detaches the node from its owner.
    virtual void SetNodeInstanceOwner(Node* node, const std::string& ownerName, int32_t resourceId) = 0;
    virtual void ClearInstanceInfo(Node* node) = 0;

    // Never null.
    static NodeInstanceAccess* Get();
    // Not owned; null restores the default.
    static void Set(NodeInstanceAccess* access);
};

} // namespace Vellamorph::FXBase
