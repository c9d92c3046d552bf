#pragma once
// One choice of an enumeration answer: the stored number, a key text and the label shown.
#include <cstdint>
#include <string>

namespace Vellamorph::FXBase {

struct EnumItem {
    int32_t value = 0;
    std::string key;
    std::string label;
};

} // namespace Vellamorph::FXBase
