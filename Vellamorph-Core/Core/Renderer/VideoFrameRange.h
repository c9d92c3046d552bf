#pragma once
// How a movie is opened: which frames, at what rate, and how the pictures are scaled,
// rotated, flipped and colour-converted. The defaults use the whole movie as it is.
#include <cstdint>

namespace Vellamorph::Core {

struct VideoFrameRange {
    int32_t firstFrame = -1;  // -1: from the start
    int32_t lastFrame = -1;   // -1: to the end
    int32_t frameRate = 0;    // 0: the movie's own rate
    int32_t scale = 100;      // percent: 100, 50 or 25
    int32_t rotation = 0;     // degrees: 0, 90, 180 or 270
    bool flipHorizontally = false;
    bool flipVertically = false;
    int32_t colourSpace = 0;  // item index; 0 the first
};

} // namespace Vellamorph::Core
