#include "Vellamorph-Core/Core/Math/Colour.h"

#include <cmath>

namespace Vellamorph::Core {

namespace {
uint32_t ToByte(float v)
{
    if (!(v > 0.0f))  // also catches NaN
        return 0;
    if (v >= 1.0f)
        return 255;
    return static_cast<uint32_t>(std::lround(v * 255.0f));
}
} // namespace

Colour::Colour(uint32_t packed)
    : r(static_cast<float>((packed >> 16) & 0xFF) / 255.0f),
      g(static_cast<float>((packed >> 8) & 0xFF) / 255.0f),
      b(static_cast<float>(packed & 0xFF) / 255.0f),
      a(static_cast<float>((packed >> 24) & 0xFF) / 255.0f)
{
}

uint32_t Colour::GetPacked() const
{
    return (ToByte(a) << 24) | (ToByte(r) << 16) | (ToByte(g) << 8) | ToByte(b);
}

} // namespace Vellamorph::Core
