#pragma once
// An integer rectangle in pixels, as the draw context answers for node elements.
#include <cstdint>

namespace Vellamorph::Core {

struct IntRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

} // namespace Vellamorph::Core
