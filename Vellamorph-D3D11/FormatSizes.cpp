#include "Vellamorph-D3D11/FormatSizes.h"

namespace Vellamorph::D3D11 {

uint32_t GetBytesPerTexel(uint32_t format)
{
    switch (format) {
    case 2:  // R32G32B32A32_FLOAT
        return 16;
    case 10:  // R16G16B16A16_FLOAT
    case 16:  // R32G32_FLOAT
        return 8;
    case 54:  // R16_FLOAT
        return 2;
    case 61:  // R8_UNORM
        return 1;
    default:
        return 4;
    }
}

} // namespace Vellamorph::D3D11

namespace Vellamorph::D3D11 {

uint32_t GetMipLevelCount(uint32_t mips, uint32_t width, uint32_t height, uint32_t depth)
{
    if (mips != 0)
        return mips;
    uint32_t largest = width > height ? width : height;
    largest = largest > depth ? largest : depth;
    uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

} // namespace Vellamorph::D3D11
