#pragma once
// A display that output feeds are copied to; described with left and top at 0.
#include <cstdint>
#include <string>

namespace Vellamorph::Core {

struct OutputDisplay {
    int32_t id = 0;
    std::string name;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

} // namespace Vellamorph::Core
