#pragma once
// DXGI format numbers to Vulkan formats and sizes. Typeless formats map to a member of their
// family (images made from them are mutable so typed views can be cast); depth formats and
// the typeless families that hold depth map to the Vulkan depth format a depth-stencil
// binding needs, with the colour view format a shader reads through.
#include <cstdint>
#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

enum class FormatKind : uint8_t { Float, Unorm, Snorm, Uint, Sint, Srgb, Typeless, Depth, Compressed, Other };

struct FormatInfo {
    uint32_t dxgi = 0;
    const char* name = "";
    VkFormat vk = VK_FORMAT_UNDEFINED;  // the image or view format
    uint8_t blockBytes = 0;              // bytes per texel, or per 4x4 block when compressed
    uint8_t blockSize = 1;               // 1, or 4 for block-compressed formats
    uint8_t channels = 0;
    uint8_t channelBits[4] = {};         // per channel in memory order (0 where none/irregular)
    FormatKind kind = FormatKind::Other;
    uint32_t family = 0;                 // the typeless format of its family (0: none)
    VkFormat depthVk = VK_FORMAT_UNDEFINED;  // as a depth-stencil image (typeless families and depth formats)
    bool hasStencil = false;
};

class FormatTable {
public:
    // The entry of a DXGI format number; null for 0 and for formats the layer does not know.
    static const FormatInfo* Find(uint32_t dxgiFormat);
    // Bytes of one row of blocks and number of block rows for a width x height level.
    static uint64_t RowBytes(const FormatInfo& f, uint32_t width);
    static uint32_t BlockRows(const FormatInfo& f, uint32_t height);
    // Whether a view of format 'view' may be made of a resource of format 'resource': the
    // same format, a typed member of a typeless resource's family, or an integer format of
    // the same texel size over a typeless or block-compressed resource.
    static bool ViewCompatible(const FormatInfo& resource, const FormatInfo& view);
    // Packs a clear value into texel bytes of the format (up to 16 bytes): integer values
    // are truncated to each channel's bits, floats converted as the format stores them.
    static bool PackUint(const FormatInfo& f, const uint32_t value[4], uint8_t out[16]);
    static bool PackFloat(const FormatInfo& f, const float value[4], uint8_t out[16]);
};

} // namespace Vellamorph::Platform
