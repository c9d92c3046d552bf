#pragma once
// A link drawn from a node (or a child-node record) to another node, which the layer then
// places under it. Stored by GUID so that it survives saving, copying and remapping.
#include <string>

namespace Vellamorph::FXBase {

struct ChildLink {
    std::string guid;
    std::string subNodeId;  // a child-node record of the linked node, or empty for the node
};

} // namespace Vellamorph::FXBase
