#pragma once
// Moves every reference to one resource over to another, or clears it (to = null), in the
// resource properties and instance owners below the visited tree node.
#include "Vellamorph-FX/FXBase/TreeNode/TreeNodeIterator.h"

namespace Vellamorph::FXBase {

class Resource;

class RemapResourceId : public TreeNodeIterator {
public:
    RemapResourceId(Resource* fromResource, Resource* toResource, bool notifyNodes)
        : from(fromResource), to(toResource), notify(notifyNodes)
    {
    }

    void Visit(TreeNode* node) override;

    Resource* from;
    Resource* to;
    bool notify;
};

} // namespace Vellamorph::FXBase
