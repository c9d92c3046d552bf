#pragma once
// The clone painter's brush cursor: a plain transform node of its own kind, so that nodes
// hung below it can be told apart from painted clones.
#include "Vellamorph-Scenegraph/Node.h"

namespace Vellamorph::Scenegraph {

class ClonePlacementOrientationNode : public Node {
public:
    static constexpr uint64_t kTypeId = Node::kTypeId * Kind::kClonePlacementOrientation;
    uint64_t GetTypeId() const override { return kTypeId; }
};

} // namespace Vellamorph::Scenegraph
