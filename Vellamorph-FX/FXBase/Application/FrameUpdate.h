#pragma once
// The update a layer hands its nodes once per frame, and each node its sub-nodes.
#include <cstdint>

namespace Vellamorph::FXBase {

struct FrameUpdate {
    double time = 0.0;  // ticks of the document time base, local to the receiver
    bool skipSubNodes = false;
    int32_t frameNumber = 0;
};

} // namespace Vellamorph::FXBase
