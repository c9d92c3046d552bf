#pragma once
// One entry of the adapter list the setup dialog shows: the adapter's name (its description,
// " (", its position in the list and ")"), the key the dialog stores as the adapter-name
// setting (the same text), the position, and the adapter's display outputs.
#include "Vellamorph-Core/Core/System/Array.h"

#include <cstdint>
#include <string>

namespace Vellamorph::Core {

struct RenderOutputInfo {
    std::string name;  // the text the output-name setting must hold
    int32_t index = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

struct RenderAdapterInfo {
    std::string name;
    std::string key;
    int32_t index = 0;
    Array<RenderOutputInfo> outputs;
};

} // namespace Vellamorph::Core
