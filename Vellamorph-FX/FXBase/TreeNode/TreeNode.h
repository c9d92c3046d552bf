#pragma once
// Every object of the document tree tells its kind and accepts a visitor, which it passes on
// to its children. Kinds: 0 document, 1 scene, 2 layer, 3 node, 4 property manager or group,
// 6 property, 7 resource.
#include <cstdint>

namespace Vellamorph::FXBase {

class TreeNodeIterator;

class TreeNode {
public:
    enum Kind : int32_t {
        kDocument = 0,
        kScene = 1,
        kLayer = 2,
        kNode = 3,
        kPropertyManager = 4,
        kProperty = 6,
        kResource = 7,
    };

    virtual int32_t GetTreeNodeType() const = 0;
    virtual void Accept(TreeNodeIterator* iterator) = 0;

protected:
    ~TreeNode() = default;
};

} // namespace Vellamorph::FXBase
