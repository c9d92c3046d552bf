#include "Platform/GPU/View.h"
#include "Platform/GPU/VulkanStruct.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/Texture.h"
#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::Platform {

View::View(Resource* resource) : m_resource(resource)
{
    m_resource->AddRef();
}

View::~View()
{
    if (m_imageView) {
        Device* device = m_resource->GetDevice();
        VkImageView view = m_imageView;
        device->DeferDestroy(m_resource->lastUseSerial,
                             [device, view]() { vkDestroyImageView(device->GetVkDevice(), view, nullptr); });
    }
    Core::SafeRelease(m_resource);
}

Texture* View::GetTexture() const
{
    return m_resource->GetDimension() == ResourceDimension::Buffer ? nullptr : static_cast<Texture*>(m_resource);
}

Buffer* View::GetBuffer() const
{
    return m_resource->GetDimension() == ResourceDimension::Buffer ? static_cast<Buffer*>(m_resource) : nullptr;
}

bool View::MakeImageView(VkImageViewType type, VkFormat format, VkImageAspectFlags aspect, VkImageUsageFlags usage)
{
    const Texture* texture = GetTexture();
    auto usageInfo = VkStruct<VkImageViewUsageCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_USAGE_CREATE_INFO);
    usageInfo.usage = usage;
    auto info = VkStruct<VkImageViewCreateInfo>(VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO, &usageInfo);
    info.image = texture->GetImage();
    info.viewType = type;
    info.format = format;
    info.components = {VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY, VK_COMPONENT_SWIZZLE_IDENTITY,
                       VK_COMPONENT_SWIZZLE_IDENTITY};
    if (usage == VK_IMAGE_USAGE_SAMPLED_BIT && m_info) {
        if (m_info->dxgi == 65)  // A8_UNORM is stored as R8: alpha reads red, colour reads 0
            info.components = {VK_COMPONENT_SWIZZLE_ZERO, VK_COMPONENT_SWIZZLE_ZERO, VK_COMPONENT_SWIZZLE_ZERO,
                               VK_COMPONENT_SWIZZLE_R};
        else if (m_info->dxgi == 88 || m_info->dxgi == 93)  // X8 alpha reads 1
            info.components.a = VK_COMPONENT_SWIZZLE_ONE;
    }
    info.subresourceRange = {aspect, m_range.firstMip, m_range.mipCount, m_range.firstSlice, m_range.sliceCount};
    if (type == VK_IMAGE_VIEW_TYPE_3D)
        info.subresourceRange.baseArrayLayer = 0, info.subresourceRange.layerCount = 1;
    return vkCreateImageView(m_resource->GetDevice()->GetVkDevice(), &info, nullptr, &m_imageView) == VK_SUCCESS;
}

bool View::ResolveRange(uint32_t total, uint32_t first, uint32_t& count)
{
    if (count == kAll && first < total)
        count = total - first;
    return first < total && count != 0 && uint64_t(first) + count <= total;
}

bool View::SetBufferRange(uint32_t firstElement, uint32_t* numElements, uint32_t elementBytes)
{
    const uint64_t total = GetBuffer()->GetDesc().byteWidth / elementBytes;
    if (firstElement >= total)
        return false;
    if (*numElements == kAll)
        *numElements = uint32_t(total - firstElement);
    if (*numElements == 0 || uint64_t(firstElement) + *numElements > total)
        return false;
    m_byteOffset = uint64_t(firstElement) * elementBytes;
    m_byteSize = uint64_t(*numElements) * elementBytes;
    return true;
}

} // namespace Vellamorph::Platform

namespace Vellamorph::Platform {

Result View::InitBufferView(uint32_t* format, uint32_t flags, uint32_t firstElement, uint32_t* numElements,
                            uint32_t requiredBind, const char* who)
{
    Buffer* buffer = GetBuffer();
    const BufferDesc& d = buffer->GetDesc();
    const char* problem = nullptr;
    uint32_t elementBytes = 0;
    if (!(d.bindFlags & requiredBind))
        problem = "the buffer lacks the bind flag";
    else if (flags & BufferViewFlag::Raw) {
        if (*format == 0)
            *format = 39;
        if (*format != 39 || !(d.miscFlags & ResourceMisc::BufferAllowRawViews))
            problem = "raw view needs R32_TYPELESS on a buffer that allows raw views";
        elementBytes = 4;
    } else if (d.miscFlags & ResourceMisc::BufferStructured) {
        if (*format != 0)
            problem = "structured buffer view with a format";
        elementBytes = d.structureByteStride;
    } else {
        m_info = FormatTable::Find(*format);
        if (!m_info || m_info->kind == FormatKind::Typeless || m_info->kind == FormatKind::Depth || m_info->blockSize > 1)
            problem = "typed buffer view without a usable format";
        else
            elementBytes = m_info->blockBytes;
    }
    if (!problem && (flags & (BufferViewFlag::Append | BufferViewFlag::Counter)) &&
        !(d.miscFlags & ResourceMisc::BufferStructured))
        problem = "append or counter view of a buffer that is not structured";
    if (!problem && !SetBufferRange(firstElement, numElements, elementBytes))
        problem = "element range outside the buffer";
    if (problem) {
        VM_WARNING << who << ": " << problem << ".";
        return Result::InvalidArg;
    }
    if (flags & BufferViewFlag::Raw)
        m_info = FormatTable::Find(39);
    return Result::Ok;
}

Result View::InitTextureFormat(uint32_t* format, uint32_t requiredBind, const char* who)
{
    const Texture* texture = GetTexture();
    const char* problem = nullptr;
    if (!(texture->GetBindFlags() & requiredBind))
        problem = "the texture lacks the bind flag";
    else {
        if (*format == 0)
            *format = texture->GetFormat();
        m_info = FormatTable::Find(*format);
        if (!m_info || m_info->kind == FormatKind::Typeless)
            problem = "typeless or unknown view format";
        else if (!FormatTable::ViewCompatible(texture->GetFormatInfo(), *m_info))
            problem = "view format incompatible with the texture";
    }
    if (problem) {
        VM_WARNING << who << ": " << problem << " (fmt " << *format << " of texture fmt " << texture->GetFormat()
                   << ").";
        return Result::InvalidArg;
    }
    return Result::Ok;
}

} // namespace Vellamorph::Platform
