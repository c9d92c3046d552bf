#pragma once
// Counts the uses of one reference value below a tree node: instanced nodes whose owner
// resource id equals it and resource properties whose value equals it.
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"

#include <cstdint>

namespace Vellamorph::FXBase {

class ResourceRefIterator : public TreeNodeIterator {
public:
    explicit ResourceRefIterator(int32_t referenceValue) : value(referenceValue) {}

    void Visit(TreeNode* node) override;

    int32_t value;
    int32_t count = 0;
};

} // namespace Vellamorph::FXBase
