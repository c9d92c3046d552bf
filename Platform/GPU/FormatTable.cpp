#include "Platform/GPU/FormatTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vellamorph::Platform {

namespace {

using K = FormatKind;

// Columns: DXGI number, name, Vulkan format, bytes per texel/block, block size, channels,
// bits per channel, kind, typeless family, depth-image format, stencil.
constexpr FormatInfo kFormats[] = {
    {1, "R32G32B32A32_TYPELESS", VK_FORMAT_R32G32B32A32_UINT, 16, 1, 4, {32, 32, 32, 32}, K::Typeless, 1},
    {2, "R32G32B32A32_FLOAT", VK_FORMAT_R32G32B32A32_SFLOAT, 16, 1, 4, {32, 32, 32, 32}, K::Float, 1},
    {3, "R32G32B32A32_UINT", VK_FORMAT_R32G32B32A32_UINT, 16, 1, 4, {32, 32, 32, 32}, K::Uint, 1},
    {4, "R32G32B32A32_SINT", VK_FORMAT_R32G32B32A32_SINT, 16, 1, 4, {32, 32, 32, 32}, K::Sint, 1},
    {5, "R32G32B32_TYPELESS", VK_FORMAT_R32G32B32_UINT, 12, 1, 3, {32, 32, 32}, K::Typeless, 5},
    {6, "R32G32B32_FLOAT", VK_FORMAT_R32G32B32_SFLOAT, 12, 1, 3, {32, 32, 32}, K::Float, 5},
    {7, "R32G32B32_UINT", VK_FORMAT_R32G32B32_UINT, 12, 1, 3, {32, 32, 32}, K::Uint, 5},
    {8, "R32G32B32_SINT", VK_FORMAT_R32G32B32_SINT, 12, 1, 3, {32, 32, 32}, K::Sint, 5},
    {9, "R16G16B16A16_TYPELESS", VK_FORMAT_R16G16B16A16_UINT, 8, 1, 4, {16, 16, 16, 16}, K::Typeless, 9},
    {10, "R16G16B16A16_FLOAT", VK_FORMAT_R16G16B16A16_SFLOAT, 8, 1, 4, {16, 16, 16, 16}, K::Float, 9},
    {11, "R16G16B16A16_UNORM", VK_FORMAT_R16G16B16A16_UNORM, 8, 1, 4, {16, 16, 16, 16}, K::Unorm, 9},
    {12, "R16G16B16A16_UINT", VK_FORMAT_R16G16B16A16_UINT, 8, 1, 4, {16, 16, 16, 16}, K::Uint, 9},
    {13, "R16G16B16A16_SNORM", VK_FORMAT_R16G16B16A16_SNORM, 8, 1, 4, {16, 16, 16, 16}, K::Snorm, 9},
    {14, "R16G16B16A16_SINT", VK_FORMAT_R16G16B16A16_SINT, 8, 1, 4, {16, 16, 16, 16}, K::Sint, 9},
    {15, "R32G32_TYPELESS", VK_FORMAT_R32G32_UINT, 8, 1, 2, {32, 32}, K::Typeless, 15},
    {16, "R32G32_FLOAT", VK_FORMAT_R32G32_SFLOAT, 8, 1, 2, {32, 32}, K::Float, 15},
    {17, "R32G32_UINT", VK_FORMAT_R32G32_UINT, 8, 1, 2, {32, 32}, K::Uint, 15},
    {18, "R32G32_SINT", VK_FORMAT_R32G32_SINT, 8, 1, 2, {32, 32}, K::Sint, 15},
    {19, "R32G8X24_TYPELESS", VK_FORMAT_D32_SFLOAT_S8_UINT, 8, 1, 2, {}, K::Typeless, 19, VK_FORMAT_D32_SFLOAT_S8_UINT, true},
    {20, "D32_FLOAT_S8X24_UINT", VK_FORMAT_D32_SFLOAT_S8_UINT, 8, 1, 2, {}, K::Depth, 19, VK_FORMAT_D32_SFLOAT_S8_UINT, true},
    {21, "R32_FLOAT_X8X24_TYPELESS", VK_FORMAT_D32_SFLOAT, 8, 1, 1, {}, K::Float, 19, VK_FORMAT_D32_SFLOAT_S8_UINT, true},
    {22, "X32_TYPELESS_G8X24_UINT", VK_FORMAT_S8_UINT, 8, 1, 1, {}, K::Uint, 19, VK_FORMAT_D32_SFLOAT_S8_UINT, true},
    {23, "R10G10B10A2_TYPELESS", VK_FORMAT_A2B10G10R10_UINT_PACK32, 4, 1, 4, {}, K::Typeless, 23},
    {24, "R10G10B10A2_UNORM", VK_FORMAT_A2B10G10R10_UNORM_PACK32, 4, 1, 4, {}, K::Unorm, 23},
    {25, "R10G10B10A2_UINT", VK_FORMAT_A2B10G10R10_UINT_PACK32, 4, 1, 4, {}, K::Uint, 23},
    {26, "R11G11B10_FLOAT", VK_FORMAT_B10G11R11_UFLOAT_PACK32, 4, 1, 3, {}, K::Float, 0},
    {27, "R8G8B8A8_TYPELESS", VK_FORMAT_R8G8B8A8_UNORM, 4, 1, 4, {8, 8, 8, 8}, K::Typeless, 27},
    {28, "R8G8B8A8_UNORM", VK_FORMAT_R8G8B8A8_UNORM, 4, 1, 4, {8, 8, 8, 8}, K::Unorm, 27},
    {29, "R8G8B8A8_UNORM_SRGB", VK_FORMAT_R8G8B8A8_SRGB, 4, 1, 4, {8, 8, 8, 8}, K::Srgb, 27},
    {30, "R8G8B8A8_UINT", VK_FORMAT_R8G8B8A8_UINT, 4, 1, 4, {8, 8, 8, 8}, K::Uint, 27},
    {31, "R8G8B8A8_SNORM", VK_FORMAT_R8G8B8A8_SNORM, 4, 1, 4, {8, 8, 8, 8}, K::Snorm, 27},
    {32, "R8G8B8A8_SINT", VK_FORMAT_R8G8B8A8_SINT, 4, 1, 4, {8, 8, 8, 8}, K::Sint, 27},
    {33, "R16G16_TYPELESS", VK_FORMAT_R16G16_UINT, 4, 1, 2, {16, 16}, K::Typeless, 33},
    {34, "R16G16_FLOAT", VK_FORMAT_R16G16_SFLOAT, 4, 1, 2, {16, 16}, K::Float, 33},
    {35, "R16G16_UNORM", VK_FORMAT_R16G16_UNORM, 4, 1, 2, {16, 16}, K::Unorm, 33},
    {36, "R16G16_UINT", VK_FORMAT_R16G16_UINT, 4, 1, 2, {16, 16}, K::Uint, 33},
    {37, "R16G16_SNORM", VK_FORMAT_R16G16_SNORM, 4, 1, 2, {16, 16}, K::Snorm, 33},
    {38, "R16G16_SINT", VK_FORMAT_R16G16_SINT, 4, 1, 2, {16, 16}, K::Sint, 33},
    {39, "R32_TYPELESS", VK_FORMAT_R32_UINT, 4, 1, 1, {32}, K::Typeless, 39, VK_FORMAT_D32_SFLOAT},
    {40, "D32_FLOAT", VK_FORMAT_D32_SFLOAT, 4, 1, 1, {32}, K::Depth, 39, VK_FORMAT_D32_SFLOAT},
    {41, "R32_FLOAT", VK_FORMAT_R32_SFLOAT, 4, 1, 1, {32}, K::Float, 39, VK_FORMAT_D32_SFLOAT},
    {42, "R32_UINT", VK_FORMAT_R32_UINT, 4, 1, 1, {32}, K::Uint, 39},
    {43, "R32_SINT", VK_FORMAT_R32_SINT, 4, 1, 1, {32}, K::Sint, 39},
    {44, "R24G8_TYPELESS", VK_FORMAT_D24_UNORM_S8_UINT, 4, 1, 2, {}, K::Typeless, 44, VK_FORMAT_D24_UNORM_S8_UINT, true},
    {45, "D24_UNORM_S8_UINT", VK_FORMAT_D24_UNORM_S8_UINT, 4, 1, 2, {}, K::Depth, 44, VK_FORMAT_D24_UNORM_S8_UINT, true},
    {46, "R24_UNORM_X8_TYPELESS", VK_FORMAT_D24_UNORM_S8_UINT, 4, 1, 1, {}, K::Unorm, 44, VK_FORMAT_D24_UNORM_S8_UINT, true},
    {47, "X24_TYPELESS_G8_UINT", VK_FORMAT_S8_UINT, 4, 1, 1, {}, K::Uint, 44, VK_FORMAT_D24_UNORM_S8_UINT, true},
    {48, "R8G8_TYPELESS", VK_FORMAT_R8G8_UINT, 2, 1, 2, {8, 8}, K::Typeless, 48},
    {49, "R8G8_UNORM", VK_FORMAT_R8G8_UNORM, 2, 1, 2, {8, 8}, K::Unorm, 48},
    {50, "R8G8_UINT", VK_FORMAT_R8G8_UINT, 2, 1, 2, {8, 8}, K::Uint, 48},
    {51, "R8G8_SNORM", VK_FORMAT_R8G8_SNORM, 2, 1, 2, {8, 8}, K::Snorm, 48},
    {52, "R8G8_SINT", VK_FORMAT_R8G8_SINT, 2, 1, 2, {8, 8}, K::Sint, 48},
    {53, "R16_TYPELESS", VK_FORMAT_R16_UINT, 2, 1, 1, {16}, K::Typeless, 53, VK_FORMAT_D16_UNORM},
    {54, "R16_FLOAT", VK_FORMAT_R16_SFLOAT, 2, 1, 1, {16}, K::Float, 53},
    {55, "D16_UNORM", VK_FORMAT_D16_UNORM, 2, 1, 1, {16}, K::Depth, 53, VK_FORMAT_D16_UNORM},
    {56, "R16_UNORM", VK_FORMAT_R16_UNORM, 2, 1, 1, {16}, K::Unorm, 53, VK_FORMAT_D16_UNORM},
    {57, "R16_UINT", VK_FORMAT_R16_UINT, 2, 1, 1, {16}, K::Uint, 53},
    {58, "R16_SNORM", VK_FORMAT_R16_SNORM, 2, 1, 1, {16}, K::Snorm, 53},
    {59, "R16_SINT", VK_FORMAT_R16_SINT, 2, 1, 1, {16}, K::Sint, 53},
    {60, "R8_TYPELESS", VK_FORMAT_R8_UINT, 1, 1, 1, {8}, K::Typeless, 60},
    {61, "R8_UNORM", VK_FORMAT_R8_UNORM, 1, 1, 1, {8}, K::Unorm, 60},
    {62, "R8_UINT", VK_FORMAT_R8_UINT, 1, 1, 1, {8}, K::Uint, 60},
    {63, "R8_SNORM", VK_FORMAT_R8_SNORM, 1, 1, 1, {8}, K::Snorm, 60},
    {64, "R8_SINT", VK_FORMAT_R8_SINT, 1, 1, 1, {8}, K::Sint, 60},
    {65, "A8_UNORM", VK_FORMAT_R8_UNORM, 1, 1, 1, {8}, K::Unorm, 0},
    {67, "R9G9B9E5_SHAREDEXP", VK_FORMAT_E5B9G9R9_UFLOAT_PACK32, 4, 1, 3, {}, K::Float, 0},
    {70, "BC1_TYPELESS", VK_FORMAT_BC1_RGBA_UNORM_BLOCK, 8, 4, 4, {}, K::Typeless, 70},
    {71, "BC1_UNORM", VK_FORMAT_BC1_RGBA_UNORM_BLOCK, 8, 4, 4, {}, K::Compressed, 70},
    {72, "BC1_UNORM_SRGB", VK_FORMAT_BC1_RGBA_SRGB_BLOCK, 8, 4, 4, {}, K::Compressed, 70},
    {73, "BC2_TYPELESS", VK_FORMAT_BC2_UNORM_BLOCK, 16, 4, 4, {}, K::Typeless, 73},
    {74, "BC2_UNORM", VK_FORMAT_BC2_UNORM_BLOCK, 16, 4, 4, {}, K::Compressed, 73},
    {75, "BC2_UNORM_SRGB", VK_FORMAT_BC2_SRGB_BLOCK, 16, 4, 4, {}, K::Compressed, 73},
    {76, "BC3_TYPELESS", VK_FORMAT_BC3_UNORM_BLOCK, 16, 4, 4, {}, K::Typeless, 76},
    {77, "BC3_UNORM", VK_FORMAT_BC3_UNORM_BLOCK, 16, 4, 4, {}, K::Compressed, 76},
    {78, "BC3_UNORM_SRGB", VK_FORMAT_BC3_SRGB_BLOCK, 16, 4, 4, {}, K::Compressed, 76},
    {79, "BC4_TYPELESS", VK_FORMAT_BC4_UNORM_BLOCK, 8, 4, 1, {}, K::Typeless, 79},
    {80, "BC4_UNORM", VK_FORMAT_BC4_UNORM_BLOCK, 8, 4, 1, {}, K::Compressed, 79},
    {81, "BC4_SNORM", VK_FORMAT_BC4_SNORM_BLOCK, 8, 4, 1, {}, K::Compressed, 79},
    {82, "BC5_TYPELESS", VK_FORMAT_BC5_UNORM_BLOCK, 16, 4, 2, {}, K::Typeless, 82},
    {83, "BC5_UNORM", VK_FORMAT_BC5_UNORM_BLOCK, 16, 4, 2, {}, K::Compressed, 82},
    {84, "BC5_SNORM", VK_FORMAT_BC5_SNORM_BLOCK, 16, 4, 2, {}, K::Compressed, 82},
    {85, "B5G6R5_UNORM", VK_FORMAT_R5G6B5_UNORM_PACK16, 2, 1, 3, {}, K::Unorm, 0},
    {86, "B5G5R5A1_UNORM", VK_FORMAT_A1R5G5B5_UNORM_PACK16, 2, 1, 4, {}, K::Unorm, 0},
    {87, "B8G8R8A8_UNORM", VK_FORMAT_B8G8R8A8_UNORM, 4, 1, 4, {8, 8, 8, 8}, K::Unorm, 90},
    {88, "B8G8R8X8_UNORM", VK_FORMAT_B8G8R8A8_UNORM, 4, 1, 4, {8, 8, 8, 8}, K::Unorm, 92},
    {90, "B8G8R8A8_TYPELESS", VK_FORMAT_B8G8R8A8_UNORM, 4, 1, 4, {8, 8, 8, 8}, K::Typeless, 90},
    {91, "B8G8R8A8_UNORM_SRGB", VK_FORMAT_B8G8R8A8_SRGB, 4, 1, 4, {8, 8, 8, 8}, K::Srgb, 90},
    {92, "B8G8R8X8_TYPELESS", VK_FORMAT_B8G8R8A8_UNORM, 4, 1, 4, {8, 8, 8, 8}, K::Typeless, 92},
    {93, "B8G8R8X8_UNORM_SRGB", VK_FORMAT_B8G8R8A8_SRGB, 4, 1, 4, {8, 8, 8, 8}, K::Srgb, 92},
    {94, "BC6H_TYPELESS", VK_FORMAT_BC6H_UFLOAT_BLOCK, 16, 4, 3, {}, K::Typeless, 94},
    {95, "BC6H_UF16", VK_FORMAT_BC6H_UFLOAT_BLOCK, 16, 4, 3, {}, K::Compressed, 94},
    {96, "BC6H_SF16", VK_FORMAT_BC6H_SFLOAT_BLOCK, 16, 4, 3, {}, K::Compressed, 94},
    {97, "BC7_TYPELESS", VK_FORMAT_BC7_UNORM_BLOCK, 16, 4, 4, {}, K::Typeless, 97},
    {98, "BC7_UNORM", VK_FORMAT_BC7_UNORM_BLOCK, 16, 4, 4, {}, K::Compressed, 97},
    {99, "BC7_UNORM_SRGB", VK_FORMAT_BC7_SRGB_BLOCK, 16, 4, 4, {}, K::Compressed, 97},
    {115, "B4G4R4A4_UNORM", VK_FORMAT_A4R4G4B4_UNORM_PACK16, 2, 1, 4, {}, K::Unorm, 0},
};

struct Index {
    const FormatInfo* byNumber[128] = {};
    constexpr Index()
    {
        for (const FormatInfo& f : kFormats)
            byNumber[f.dxgi] = &f;
    }
};

uint16_t FloatToHalf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    const uint32_t sign = (bits >> 16) & 0x8000;
    const int32_t exponent = int32_t((bits >> 23) & 0xFF) - 127 + 15;
    uint32_t mantissa = bits & 0x7FFFFF;
    if (((bits >> 23) & 0xFF) == 0xFF)  // Inf or NaN
        return uint16_t(sign | 0x7C00 | (mantissa ? 0x200 : 0));
    if (exponent >= 31)
        return uint16_t(sign | 0x7C00);
    if (exponent <= 0) {
        if (exponent < -10)
            return uint16_t(sign);
        mantissa |= 0x800000;
        const uint32_t shift = uint32_t(14 - exponent);
        uint32_t half = mantissa >> shift;
        if ((mantissa >> (shift - 1)) & 1)  // round half up
            ++half;
        return uint16_t(sign | half);
    }
    uint32_t half = sign | (uint32_t(exponent) << 10) | (mantissa >> 13);
    if (mantissa & 0x1000)
        ++half;  // rounding may carry into the exponent, which is still correct
    return uint16_t(half);
}

float LinearToSrgb(float v)
{
    v = std::clamp(v, 0.0f, 1.0f);
    return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

void Store(uint8_t* out, uint32_t bits, uint32_t value)
{
    if (bits == 8)
        out[0] = uint8_t(value);
    else if (bits == 16) {
        const uint16_t v = uint16_t(value);
        std::memcpy(out, &v, 2);
    } else
        std::memcpy(out, &value, 4);
}

} // namespace

const FormatInfo* FormatTable::Find(uint32_t dxgiFormat)
{
    static constexpr Index index;
    return dxgiFormat < 128 ? index.byNumber[dxgiFormat] : nullptr;
}

uint64_t FormatTable::RowBytes(const FormatInfo& f, uint32_t width)
{
    return uint64_t((width + f.blockSize - 1) / f.blockSize) * f.blockBytes;
}

uint32_t FormatTable::BlockRows(const FormatInfo& f, uint32_t height)
{
    return (height + f.blockSize - 1) / f.blockSize;
}

bool FormatTable::ViewCompatible(const FormatInfo& resource, const FormatInfo& view)
{
    if (resource.dxgi == view.dxgi)
        return true;
    const bool integerCast = resource.blockBytes == view.blockBytes && view.blockSize == 1 &&
                             (view.kind == FormatKind::Uint || view.kind == FormatKind::Sint);
    // Only typeless resources change format through views, within their family; integer
    // views of the same texel size (R32_UINT over R8G8B8A8_TYPELESS) and of compressed
    // blocks (R32G32_UINT over BC1) let compute shaders write packed data.
    if (resource.kind == FormatKind::Typeless)
        return (resource.family == view.family && view.kind != FormatKind::Typeless) || integerCast;
    return resource.blockSize > 1 && integerCast;
}

bool FormatTable::PackUint(const FormatInfo& f, const uint32_t value[4], uint8_t out[16])
{
    std::memset(out, 0, 16);
    if (f.dxgi == 23 || f.dxgi == 24 || f.dxgi == 25) {
        const uint32_t packed = (value[0] & 0x3FF) | ((value[1] & 0x3FF) << 10) | ((value[2] & 0x3FF) << 20) |
                                ((value[3] & 0x3) << 30);
        std::memcpy(out, &packed, 4);
        return true;
    }
    if (f.channels == 0 || f.channelBits[0] == 0)
        return false;
    uint32_t offset = 0;
    for (uint32_t c = 0; c < f.channels; ++c) {
        const uint32_t bits = f.channelBits[c];
        const uint32_t mask = bits == 32 ? 0xFFFFFFFFu : ((1u << bits) - 1);
        // BGRA formats store blue first.
        const bool bgra = f.vk == VK_FORMAT_B8G8R8A8_UNORM || f.vk == VK_FORMAT_B8G8R8A8_SRGB;
        const uint32_t source = bgra && c < 3 ? 2 - c : c;
        Store(out + offset, bits, value[source] & mask);
        offset += bits / 8;
    }
    return true;
}

bool FormatTable::PackFloat(const FormatInfo& f, const float value[4], uint8_t out[16])
{
    std::memset(out, 0, 16);
    if (f.dxgi == 24) {
        uint32_t packed = 0;
        for (int c = 0; c < 4; ++c) {
            const float maxValue = c < 3 ? 1023.0f : 3.0f;
            const uint32_t v = uint32_t(std::lround(std::clamp(value[c], 0.0f, 1.0f) * maxValue));
            packed |= v << (c * 10);
        }
        std::memcpy(out, &packed, 4);
        return true;
    }
    if (f.channels == 0 || f.channelBits[0] == 0)
        return false;
    const bool bgra = f.vk == VK_FORMAT_B8G8R8A8_UNORM || f.vk == VK_FORMAT_B8G8R8A8_SRGB;
    uint32_t offset = 0;
    for (uint32_t c = 0; c < f.channels; ++c) {
        const uint32_t bits = f.channelBits[c];
        float v = value[bgra && c < 3 ? 2 - c : c];
        uint32_t stored = 0;
        switch (f.kind) {
        case FormatKind::Float:
            if (bits == 32)
                std::memcpy(&stored, &v, 4);
            else
                stored = FloatToHalf(v);
            break;
        case FormatKind::Srgb:
            if (c < 3)
                v = LinearToSrgb(v);
            [[fallthrough]];
        case FormatKind::Unorm: {
            const double maxValue = double((uint64_t(1) << bits) - 1);
            stored = uint32_t(std::llround(std::clamp(double(v), 0.0, 1.0) * maxValue));
            break;
        }
        case FormatKind::Snorm: {
            const double maxValue = double((uint64_t(1) << (bits - 1)) - 1);
            stored = uint32_t(int32_t(std::llround(std::clamp(double(v), -1.0, 1.0) * maxValue)));
            break;
        }
        case FormatKind::Uint:
            stored = v <= 0.0f ? 0u : uint32_t(std::min(double(v), 4294967295.0));
            break;
        case FormatKind::Sint:
        case FormatKind::Typeless:
            stored = uint32_t(int32_t(std::clamp(double(v), -2147483648.0, 2147483647.0)));
            break;
        default:
            return false;
        }
        Store(out + offset, bits, stored);
        offset += bits / 8;
    }
    return true;
}

} // namespace Vellamorph::Platform
