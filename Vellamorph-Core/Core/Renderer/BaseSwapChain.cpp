#include "Vellamorph-Core/Core/Renderer/BaseSwapChain.h"

#include <algorithm>

namespace Vellamorph::Core {

void BaseSwapChain::SetRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    left = x;
    top = y;
    // Sizes come from window messages and settings: saturate rather than overflow.
    right = static_cast<int32_t>(std::clamp<int64_t>(int64_t(x) + width, INT32_MIN, INT32_MAX));
    bottom = static_cast<int32_t>(std::clamp<int64_t>(int64_t(y) + height, INT32_MIN, INT32_MAX));
}

bool BaseSwapChain::Present(int32_t) { return true; }

} // namespace Vellamorph::Core
