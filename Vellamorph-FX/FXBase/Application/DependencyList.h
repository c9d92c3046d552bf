#pragma once
// The properties that change when one property changes, as (node, property) pairs.
#include <utility>
#include <vector>

namespace Vellamorph::FXBase {

class Node;
class Property;

struct DependencyList {
    std::vector<std::pair<Node*, Property*>> entries;
    bool framesRequested = false;  // set by the asker
};

} // namespace Vellamorph::FXBase
