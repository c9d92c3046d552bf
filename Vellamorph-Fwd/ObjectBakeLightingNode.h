#pragma once
// The lighting-bake node's place in the kind scheme: cameras linked inside it belong to the
// bake, so the composition's camera list does not enter it.
#include "Vellamorph-Scenegraph/Node.h"

namespace Vellamorph::Fwd {

class ObjectBakeLightingNode : public Scenegraph::Node {
public:
    static constexpr uint64_t kTypeId = Scenegraph::Node::kTypeId * Scenegraph::Kind::kObjectBakeLighting;
    uint64_t GetTypeId() const override { return kTypeId; }
};

} // namespace Vellamorph::Fwd
