#pragma once
// A region of the rendered frame copied to a region of one display.
#include <cstdint>

namespace Vellamorph::Core {

struct OutputFeed {
    int32_t targetDisplay = -1;  // position in the display list; -1 none
    // Source rectangle in pixels of the rendered frame.
    float sourceLeft = 0.0f;
    float sourceTop = 0.0f;
    float sourceRight = 0.0f;
    float sourceBottom = 0.0f;
    // Destination rectangle in pixels of the target display.
    float destLeft = 0.0f;
    float destTop = 0.0f;
    float destRight = 0.0f;
    float destBottom = 0.0f;
};

} // namespace Vellamorph::Core
