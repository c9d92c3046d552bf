#pragma once
// Names the node, group and property that a property mirrors.
#include <string>

namespace Vellamorph::FXBase {

struct PropertyInstanceInfo {
    std::string sourceNode;
    std::string sourceGroup;
    std::string sourceProperty;
};

} // namespace Vellamorph::FXBase
