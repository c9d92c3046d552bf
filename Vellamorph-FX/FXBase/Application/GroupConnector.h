#pragma once
// One exposed connector of a group node or of an instance of one: its place, name and
// colour, the node links it forwards (four lists) and the input links with an input name
// (two lists). A link is stored by the linked node's GUID.
#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::FXBase {

struct GroupConnectorLink {
    std::string id;
    std::string childId;
    std::string inputName;
};

struct GroupConnector {
    static constexpr int32_t kNumNodeLinkLists = 4;
    static constexpr int32_t kNumInputLinkLists = 2;

    std::string id;
    std::string name;
    int32_t colour = 0;
    int32_t x = 0;
    int32_t y = 0;
    // Link modes 0 to 3 name the node-link lists, 4 and 5 the input-link lists.
    std::vector<GroupConnectorLink> nodeLinks[kNumNodeLinkLists];
    std::vector<GroupConnectorLink> inputLinks[kNumInputLinkLists];
};

} // namespace Vellamorph::FXBase
