#pragma once
// One input that the node graph shows on a node or a child-node record: an engine input, a
// declared input or an output connector, filed in a group tree by its "::"-separated name.
#include <cstdint>
#include <string>

namespace Vellamorph::Core {
class NodeInput;
}

namespace Vellamorph::FXBase {

class InputGroup;

struct InputConnection {
    std::string name;
    std::string displayName;
    Core::NodeInput* input = nullptr;  // not owned; null for an output connector
    InputGroup* group = nullptr;
    int32_t rect[4] = {0, 0, 0, 0};
    bool visible = false;
    bool excludedFromLinkMatching = false;
};

} // namespace Vellamorph::FXBase
