// The composition root's graph rebuild: the layer's node graph becomes the engine tree.
#include "Vellamorph-FX/FXBase/Effect/BaseRootNode.h"

namespace Vellamorph::FXBase {

void BaseRootNode::RebuildGraph() {}

void BaseRootNode::ReleaseHeldNodes()
{
    for (Node* node : heldNodes)
        node->Release();
    heldNodes.clear();
}

} // namespace Vellamorph::FXBase
