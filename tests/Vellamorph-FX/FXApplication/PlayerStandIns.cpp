// A weak stand-in for the viewport rectangle of the device step: the real definition
// replaces it as soon as it is linked.
#include "Vellamorph-Core/Core/Renderer/BaseRenderDevice.h"
#include "Vellamorph-FX/FXApplication/Application.h"

#include <algorithm>

namespace Vellamorph::FXApplication {

__attribute__((weak)) std::array<int32_t, 4> Application::GetViewportRect() const
{
    const int32_t w = renderDevice ? renderDevice->GetSettings().width : 0;
    const int32_t h = renderDevice ? renderDevice->GetSettings().height : 0;
    if (options.fixedViewport)
        return {0, 0, std::min(options.fixedViewportWidth, w), std::min(options.fixedViewportHeight, h)};
    static constexpr int32_t kAspects[12][2] = {{16, 12}, {16, 9}, {16, 8}, {16, 6}, {16, 4}, {32, 9},
                                                {9, 16},  {9, 32}, {32, 8}, {8, 16}, {8, 32}, {1, 1}};
    int64_t c = 16, d = 9;
    if (options.widescreenMode >= 0 && options.widescreenMode < 12) {
        c = kAspects[options.widescreenMode][0];
        d = kAspects[options.widescreenMode][1];
    } else if (options.widescreenMode == 12) {
        c = settings.outputWidth;
        d = settings.outputHeight;
    }
    if (c <= 0 || d <= 0)
        return {0, 0, w, h};
    const int64_t e = int64_t(w) * d / c;
    if (e > h) {
        const int64_t width = int64_t(h) * c / d;
        const int32_t left = int32_t((w - width) / 2);
        return {left, 0, int32_t(left + width), h};
    }
    const int32_t top = int32_t((h - e) / 2);
    return {0, top, w, int32_t(top + e)};
}

} // namespace Vellamorph::FXApplication
