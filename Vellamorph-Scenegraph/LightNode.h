#pragma once
// The engine light's place in the kind scheme: a transform node of the light kind, so that
// light collection and kind tests find it.
#include "Vellamorph-Scenegraph/Node.h"

namespace Vellamorph::Scenegraph {

class LightNode : public Node {
public:
    static constexpr uint64_t kTypeId = Node::kTypeId * Kind::kLight;
    uint64_t GetTypeId() const override { return kTypeId; }
};

} // namespace Vellamorph::Scenegraph
