#pragma once
// A link that feeds a named input of the receiving node from another node, optionally from
// one of its child-node records or through a named input inside it. Stored by GUID.
#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

struct InputLink {
    std::string guid;
    std::string childId;
    std::string nodeInputName;
    std::string inputName;  // a leading '!' addresses the value inputs
    std::string exposedName;
    int32_t exposedOrder = -1;
};

} // namespace Vellamorph::FXBase
