#pragma once
// A 2D (arrays, cubes, multisample) or 3D texture. DEFAULT, IMMUTABLE and DYNAMIC textures
// are Vulkan images; typeless formats make mutable images so typed views can be cast, and
// textures bound as depth stencils are depth images whose colour-format shader views see the
// depth aspect. STAGING textures are plain mappable buffers laid out subresource after
// subresource (rows 4-byte aligned), because the CPU only maps them and the GPU only copies.
// A DYNAMIC texture maps into upload memory; Unmap records the copy into the image.
#include "Platform/GPU/Device.h"
#include "Platform/GPU/FormatTable.h"
#include "Platform/GPU/Resource.h"

#include <vector>

namespace Vellamorph::Platform {

class Texture : public Resource {
public:
    // The normalised description (2D: depth 1; 3D: arraySize 1, sampleCount 1).
    Texture2DDesc GetDesc2D() const;
    Texture3DDesc GetDesc3D() const;

    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    uint32_t GetDepth() const { return m_depth; }
    uint32_t GetMipLevels() const { return m_mipLevels; }
    uint32_t GetArraySize() const { return m_arraySize; }
    uint32_t GetSampleCount() const { return m_sampleCount; }
    uint32_t GetFormat() const { return m_format; }
    uint32_t GetMiscFlags() const { return m_miscFlags; }
    uint32_t GetSubresourceCount() const { return m_mipLevels * m_arraySize; }
    // Size of a mip level (never below 1).
    uint32_t MipWidth(uint32_t mip) const;
    uint32_t MipHeight(uint32_t mip) const;
    uint32_t MipDepth(uint32_t mip) const;

    // Layer internals.
    const FormatInfo& GetFormatInfo() const { return *m_info; }
    bool IsStaging() const { return m_usage == Usage::Staging; }
    bool IsDepth() const { return m_aspect != VK_IMAGE_ASPECT_COLOR_BIT; }
    VkImage GetImage() const { return m_image; }
    VkFormat GetVkFormat() const { return m_vkFormat; }
    VkImageAspectFlags GetAspect() const { return m_aspect; }
    // Staging textures: where a subresource lies in the buffer.
    struct Layout {
        uint64_t offset = 0;
        uint32_t rowPitch = 0;
        uint32_t depthPitch = 0;
        uint32_t rows = 0;  // block rows per slice
    };
    Layout GetLayout(uint32_t subresource) const;  // also valid for non-staging (packed)
    VkBuffer GetStagingBuffer() const { return m_stagingBuffer; }
    void* GetStagingMapped() const { return m_memory.mapped; }

private:
    friend class Device;
    Texture(Device* device, ResourceDimension dimension);
    ~Texture() override;
    Result Init(const SubresourceData* initialData);

    uint32_t m_width = 0, m_height = 0, m_depth = 1;
    uint32_t m_mipLevels = 1, m_arraySize = 1, m_sampleCount = 1, m_sampleQuality = 0;
    uint32_t m_format = 0;
    uint32_t m_miscFlags = 0;
    const FormatInfo* m_info = nullptr;
    VkFormat m_vkFormat = VK_FORMAT_UNDEFINED;
    VkImageAspectFlags m_aspect = VK_IMAGE_ASPECT_COLOR_BIT;
    VkImage m_image = VK_NULL_HANDLE;
    VkBuffer m_stagingBuffer = VK_NULL_HANDLE;
    MemoryBlock m_memory;
    std::vector<Layout> m_layouts;  // per subresource, packed
};

} // namespace Vellamorph::Platform
