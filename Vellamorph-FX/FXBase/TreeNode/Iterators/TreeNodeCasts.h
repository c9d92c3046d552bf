#pragma once
// The objects behind the tree-node sides that the resource visitors act on: a node's
// tree-node side is its property manager, a property's is the property itself.
#include "Vellamorph-FX/FXBase/Application/Node.h"
#include "Vellamorph-FX/FXBase/Property/Property.h"
#include "Vellamorph-FX/FXBase/Property/PropertyResource.h"

namespace Vellamorph::FXBase {

inline Node* AsNode(TreeNode* treeNode)
{
    if (!treeNode || treeNode->GetTreeNodeType() != TreeNode::kNode)
        return nullptr;
    return static_cast<Node*>(static_cast<PropertyManager*>(treeNode));
}

inline PropertyResource* AsResourceProperty(TreeNode* treeNode)
{
    if (!treeNode || treeNode->GetTreeNodeType() != TreeNode::kProperty)
        return nullptr;
    auto* property = static_cast<Property*>(treeNode);
    if (property->GetPropertyType() != Property::kTypeResource)
        return nullptr;
    return static_cast<PropertyResource*>(property);
}

// Tells the property's owning node, when it has one, that the property changed.
inline void NotifyOwner(Property* property)
{
    if (Node* node = property->GetNode())
        node->PropertyChanged(property);
}

} // namespace Vellamorph::FXBase
