// The composition root's cameras and frame hooks.
#include "Vellamorph-FX/FXBase/Effect/BaseRootNode.h"

namespace Vellamorph::FXBase {

BaseRootNode::~BaseRootNode()
{
    ReleaseHeldNodes();
}

std::vector<Node*> BaseRootNode::CollectCameras() { return {}; }

void BaseRootNode::ChooseCamera() {}

Scenegraph::BaseNode* BaseRootNode::GetEngineNode() { return nullptr; }

void BaseRootNode::FrameNode(const std::string& /*guid*/) {}

} // namespace Vellamorph::FXBase
