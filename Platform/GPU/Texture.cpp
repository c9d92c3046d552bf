#include "Platform/GPU/Texture.h"
#include "Platform/GPU/VulkanStruct.h"

#include "Platform/GPU/ImmediateContext.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>
#include <cstring>

namespace Vellamorph::Platform {

namespace {

uint32_t FullChain(uint32_t w, uint32_t h, uint32_t d)
{
    uint32_t largest = std::max({w, h, d});
    uint32_t levels = 1;
    while (largest > 1) {
        largest >>= 1;
        ++levels;
    }
    return levels;
}

} // namespace

Texture::Texture(Device* device, ResourceDimension dimension) : Resource(device, dimension) {}

Texture::~Texture()
{
    VkImage image = m_image;
    VkBuffer buffer = m_stagingBuffer;
    MemoryBlock memory = m_memory;
    Device* device = m_device;
    if (image || buffer || memory.memory)
        m_device->DeferDestroy(lastUseSerial, [device, image, buffer, memory]() mutable {
            if (image)
                vkDestroyImage(device->GetVkDevice(), image, nullptr);
            if (buffer)
                vkDestroyBuffer(device->GetVkDevice(), buffer, nullptr);
            device->FreeMemory(memory);
        });
}

Texture2DDesc Texture::GetDesc2D() const
{
    Texture2DDesc d;
    d.width = m_width;
    d.height = m_height;
    d.mipLevels = m_mipLevels;
    d.arraySize = m_arraySize;
    d.format = m_format;
    d.sampleCount = m_sampleCount;
    d.sampleQuality = m_sampleQuality;
    d.usage = m_usage;
    d.bindFlags = m_bindFlags;
    d.cpuAccessFlags = m_cpuAccess;
    d.miscFlags = m_miscFlags;
    return d;
}

Texture3DDesc Texture::GetDesc3D() const
{
    Texture3DDesc d;
    d.width = m_width;
    d.height = m_height;
    d.depth = m_depth;
    d.mipLevels = m_mipLevels;
    d.format = m_format;
    d.usage = m_usage;
    d.bindFlags = m_bindFlags;
    d.cpuAccessFlags = m_cpuAccess;
    d.miscFlags = m_miscFlags;
    return d;
}

uint32_t Texture::MipWidth(uint32_t mip) const { return std::max(1u, m_width >> std::min(mip, 31u)); }
uint32_t Texture::MipHeight(uint32_t mip) const { return std::max(1u, m_height >> std::min(mip, 31u)); }
uint32_t Texture::MipDepth(uint32_t mip) const { return std::max(1u, m_depth >> std::min(mip, 31u)); }

Texture::Layout Texture::GetLayout(uint32_t subresource) const
{
    return subresource < m_layouts.size() ? m_layouts[subresource] : Layout{};
}

Result Texture::Init(const SubresourceData* initialData)
{
    const bool is3D = m_dimension == ResourceDimension::Texture3D;
    m_info = FormatTable::Find(m_format);
    const uint32_t maxSize = is3D ? 2048 : 16384;
    const char* problem = nullptr;
    if (!m_info)
        problem = "unknown format";
    else if (m_width == 0 || m_height == 0 || m_depth == 0 || m_width > maxSize || m_height > maxSize ||
             m_depth > maxSize)
        problem = "size out of range";
    else if (m_arraySize == 0 || m_arraySize > 2048)
        problem = "array size out of range";
    else if (m_mipLevels > FullChain(m_width, m_height, m_depth))
        problem = "more mip levels than the size allows";
    else if (m_sampleCount == 0)
        problem = "zero sample count";
    else if (m_sampleCount > 1 && (m_mipLevels > 1 || m_usage != Usage::Default ||
                                   (m_bindFlags & BindFlag::UnorderedAccess) || is3D))
        problem = "multisampled texture with mips, CPU usage or unordered access";
    else if ((m_miscFlags & ResourceMisc::TextureCube) && (m_arraySize % 6 != 0 || m_width != m_height || is3D))
        problem = "cube texture not square or not 6 faces per cube";
    else if (m_usage == Usage::Default && m_cpuAccess != 0)
        problem = "DEFAULT usage with CPU access";
    else if (m_usage == Usage::Immutable && (!initialData || m_cpuAccess != 0 ||
                                             (m_bindFlags & ~BindFlag::ShaderResource)))
        problem = "IMMUTABLE usage without initial data or with other binds";
    else if (m_usage == Usage::Dynamic &&
             (m_cpuAccess != CpuAccess::Write || m_mipLevels != 1 || m_arraySize != 1 ||
              (m_bindFlags & (BindFlag::RenderTarget | BindFlag::DepthStencil | BindFlag::UnorderedAccess))))
        problem = "DYNAMIC usage needs CPU write only, one mip and slice, and no target binding";
    else if (m_usage == Usage::Staging && (m_bindFlags != 0 || m_cpuAccess == 0))
        problem = "STAGING usage with bind flags or without CPU access";
    else if (m_usage > Usage::Staging)
        problem = "unknown usage";
    else if (m_info->blockSize > 1 && (m_width % 4 != 0 || m_height % 4 != 0))
        problem = "block-compressed size not a multiple of 4";
    else if ((m_bindFlags & BindFlag::DepthStencil) &&
             (m_info->depthVk == VK_FORMAT_UNDEFINED || is3D ||
              (m_bindFlags & (BindFlag::RenderTarget | BindFlag::UnorderedAccess))))
        problem = "depth-stencil binding with a colour format, a 3D texture or other target bindings";
    else if ((m_bindFlags & (BindFlag::RenderTarget | BindFlag::UnorderedAccess)) && m_info->blockSize > 1 &&
             (m_bindFlags & BindFlag::RenderTarget))
        problem = "render target with a block-compressed format";
    if (problem) {
        VM_WARNING << "Device::CreateTexture: " << problem << " (" << m_width << "x" << m_height << "x"
                   << (is3D ? m_depth : m_arraySize) << ", fmt " << m_format << ").";
        return Result::InvalidArg;
    }
    if (m_mipLevels == 0)
        m_mipLevels = FullChain(m_width, m_height, m_depth);
    if (m_sampleCount > 1)
        m_sampleCount = m_device->ClampSampleCount(m_sampleCount);
    m_sampleQuality = 0;

    // Packed subresource layout: staging memory, and the pitches dynamic maps return.
    m_layouts.resize(size_t(m_mipLevels) * m_arraySize);
    uint64_t offset = 0;
    for (uint32_t slice = 0; slice < m_arraySize; ++slice)
        for (uint32_t mip = 0; mip < m_mipLevels; ++mip) {
            Layout& l = m_layouts[CalcSubresource(mip, slice, m_mipLevels)];
            uint64_t rowBytes = FormatTable::RowBytes(*m_info, MipWidth(mip));
            const uint64_t aligned = (rowBytes + 3) & ~uint64_t(3);
            if (aligned % m_info->blockBytes == 0)
                rowBytes = aligned;
            l.offset = offset;
            l.rowPitch = uint32_t(rowBytes);
            l.rows = FormatTable::BlockRows(*m_info, MipHeight(mip));
            l.depthPitch = l.rowPitch * l.rows;
            offset += (uint64_t(l.depthPitch) * MipDepth(mip) + 15) & ~uint64_t(15);
        }

    VkDevice device = m_device->GetVkDevice();
    if (m_usage == Usage::Staging) {
        auto info = VkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
        info.size = std::max<uint64_t>(offset, 16);
        info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
        if (vkCreateBuffer(device, &info, nullptr, &m_stagingBuffer) != VK_SUCCESS) {
            m_stagingBuffer = VK_NULL_HANDLE;
            return Result::OutOfMemory;
        }
        VkMemoryRequirements req;
        vkGetBufferMemoryRequirements(device, m_stagingBuffer, &req);
        Result r = m_device->AllocateMemory(req, true, (m_cpuAccess & CpuAccess::Read) != 0, &m_memory);
        if (Succeeded(r) && vkBindBufferMemory(device, m_stagingBuffer, m_memory.memory, 0) != VK_SUCCESS)
            r = Result::OutOfMemory;
        if (Failed(r)) {
            VM_WARNING << "Device::CreateTexture: no memory for a staging texture of " << offset << " bytes.";
            return r;
        }
        std::memset(m_memory.mapped, 0, info.size);
        for (uint32_t sub = 0; initialData && sub < m_layouts.size(); ++sub) {
            const SubresourceData& src = initialData[sub];
            const Layout& l = m_layouts[sub];
            const uint32_t mip = sub % m_mipLevels;
            const uint64_t rowBytes = FormatTable::RowBytes(*m_info, MipWidth(mip));
            for (uint32_t z = 0; src.sysMem && z < MipDepth(mip); ++z)
                for (uint32_t y = 0; y < l.rows; ++y)
                    std::memcpy(static_cast<uint8_t*>(m_memory.mapped) + l.offset + uint64_t(z) * l.depthPitch +
                                    uint64_t(y) * l.rowPitch,
                                static_cast<const uint8_t*>(src.sysMem) + uint64_t(z) * src.slicePitch +
                                    uint64_t(y) * src.rowPitch,
                                rowBytes);
        }
        return Result::Ok;
    }

    const bool depth = (m_bindFlags & BindFlag::DepthStencil) != 0;
    m_vkFormat = depth ? m_info->depthVk : m_info->vk;
    VkPhysicalDevice physical = m_device->GetPhysicalDevice();
    if (m_vkFormat == VK_FORMAT_D24_UNORM_S8_UINT) {
        VkFormatProperties props;
        vkGetPhysicalDeviceFormatProperties(physical, m_vkFormat, &props);
        if (!(props.optimalTilingFeatures & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT))
            m_vkFormat = VK_FORMAT_D32_SFLOAT_S8_UINT;  // some GPUs have no packed 24-bit depth
    }
    if (depth)
        m_aspect = m_info->hasStencil ? (VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT)
                                      : VK_IMAGE_ASPECT_DEPTH_BIT;

    auto info = VkStruct<VkImageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO);
    info.imageType = is3D ? VK_IMAGE_TYPE_3D : VK_IMAGE_TYPE_2D;
    info.format = m_vkFormat;
    info.extent = {m_width, m_height, m_depth};
    info.mipLevels = m_mipLevels;
    info.arrayLayers = m_arraySize;
    info.samples = VkSampleCountFlagBits(m_sampleCount);
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    info.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    if (m_bindFlags & BindFlag::ShaderResource)
        info.usage |= VK_IMAGE_USAGE_SAMPLED_BIT;
    if (m_bindFlags & BindFlag::UnorderedAccess)
        info.usage |= VK_IMAGE_USAGE_STORAGE_BIT;
    if (m_bindFlags & BindFlag::RenderTarget)
        info.usage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (depth)
        info.usage |= VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    // Typeless textures are cast by their views; the image format may lack some usages
    // that only a view format has.
    if (m_info->kind == FormatKind::Typeless && !depth)
        info.flags |= VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT | VK_IMAGE_CREATE_EXTENDED_USAGE_BIT;
    if (m_info->blockSize > 1 && (m_bindFlags & BindFlag::UnorderedAccess))
        info.flags |= VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT | VK_IMAGE_CREATE_EXTENDED_USAGE_BIT |
                      VK_IMAGE_CREATE_BLOCK_TEXEL_VIEW_COMPATIBLE_BIT;
    if (m_miscFlags & ResourceMisc::TextureCube)
        info.flags |= VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    if (is3D && (m_bindFlags & BindFlag::RenderTarget))
        info.flags |= VK_IMAGE_CREATE_2D_ARRAY_COMPATIBLE_BIT;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;

    VkImageFormatProperties formatProps;
    if (vkGetPhysicalDeviceImageFormatProperties(physical, info.format, info.imageType, info.tiling, info.usage,
                                                 info.flags, &formatProps) != VK_SUCCESS ||
        !(formatProps.sampleCounts & info.samples)) {
        VM_WARNING << "Device::CreateTexture: format " << m_format << " (" << m_info->name
                   << ") is not supported with these bindings.";
        return Result::Unsupported;
    }
    if (vkCreateImage(device, &info, nullptr, &m_image) != VK_SUCCESS) {
        m_image = VK_NULL_HANDLE;
        return Result::OutOfMemory;
    }
    VkMemoryRequirements req;
    vkGetImageMemoryRequirements(device, m_image, &req);
    Result r = m_device->AllocateMemory(req, false, false, &m_memory);
    if (Succeeded(r) && vkBindImageMemory(device, m_image, m_memory.memory, 0) != VK_SUCCESS)
        r = Result::OutOfMemory;
    if (Failed(r)) {
        VM_WARNING << "Device::CreateTexture: no memory for " << m_width << "x" << m_height << ", fmt " << m_format
                   << ".";
        return r;
    }
    ImmediateContext* context = m_device->GetImmediateContext();
    context->InitImageLayout(this, initialData == nullptr);
    for (uint32_t sub = 0; initialData && sub < m_layouts.size(); ++sub)
        if (initialData[sub].sysMem)
            context->RecordTextureUpload(this, sub, nullptr, initialData[sub].sysMem, initialData[sub].rowPitch,
                                         initialData[sub].slicePitch);
    return Result::Ok;
}

} // namespace Vellamorph::Platform
