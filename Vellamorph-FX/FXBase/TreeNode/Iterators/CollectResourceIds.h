#pragma once
// Lists the reference values used below a tree node (resource properties and instance
// owners), in order of first appearance, each once.
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"

#include <cstdint>
#include <vector>

namespace Vellamorph::FXBase {

class CollectResourceIds : public TreeNodeIterator {
public:
    CollectResourceIds() = default;

    void Visit(TreeNode* node) override;
    bool Contains(int32_t value) const;

    std::vector<int32_t> ids;
};

} // namespace Vellamorph::FXBase
