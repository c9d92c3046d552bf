#include "Vellamorph-Core/Core/Renderer/Video.h"

#include <cmath>

namespace Vellamorph::Core {

int32_t Video::FrameIndexFor(float frame, bool loop) const
{
    if (frameCount <= 0)
        return -1;
    if (!std::isfinite(frame))
        return 0;
    // Whole frames in 64 bits, so huge requests neither overflow nor lose their sign.
    const double whole = std::trunc(static_cast<double>(frame));
    if (loop) {
        double index = std::fmod(whole, static_cast<double>(frameCount));
        if (index < 0)
            index += frameCount;
        return static_cast<int32_t>(index);
    }
    if (whole < 0)
        return 0;
    if (whole >= frameCount)
        return frameCount - 1;
    return static_cast<int32_t>(whole);
}

} // namespace Vellamorph::Core
