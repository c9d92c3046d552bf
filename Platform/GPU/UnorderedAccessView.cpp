#include "Platform/GPU/UnorderedAccessView.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/Texture.h"
#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::Platform {

UnorderedAccessView::~UnorderedAccessView()
{
    Core::SafeRelease(m_counter);
}

Result UnorderedAccessView::Init(const UnorderedAccessViewDesc* desc)
{
    const char* who = "Device::CreateUnorderedAccessView";
    if (desc)
        m_desc = *desc;
    UnorderedAccessViewDesc& d = m_desc;
    if (Buffer* buffer = GetBuffer()) {
        if (d.dimension != ViewDimension::Unknown && d.dimension != ViewDimension::Buffer) {
            VM_WARNING << who << ": texture dimension for a buffer.";
            return Result::InvalidArg;
        }
        if (!desc && (buffer->GetDesc().miscFlags & ResourceMisc::BufferAllowRawViews))
            d.flags = BufferViewFlag::Raw;
        d.flags &= BufferViewFlag::Raw | BufferViewFlag::Append | BufferViewFlag::Counter;
        if ((d.flags & BufferViewFlag::Append) && (d.flags & BufferViewFlag::Counter)) {
            VM_WARNING << who << ": a view is either append or counter.";
            return Result::InvalidArg;
        }
        const Result r = InitBufferView(&d.format, d.flags, d.firstElement, &d.numElements,
                                        BindFlag::UnorderedAccess, who);
        if (Failed(r))
            return r;
        d.dimension = ViewDimension::Buffer;
        if (d.flags & (BufferViewFlag::Append | BufferViewFlag::Counter)) {
            // Vulkan has no hidden counter: a buffer of its own, bound beside the view.
            Device* device = buffer->GetDevice();
            BufferDesc counter;
            counter.byteWidth = 4;
            counter.bindFlags = BindFlag::UnorderedAccess | BindFlag::ShaderResource;
            counter.miscFlags = ResourceMisc::BufferAllowRawViews;
            const uint32_t zero = 0;
            SubresourceData initial{&zero, 4, 4};
            const Result cr = device->CreateBuffer(counter, &initial, &m_counter);
            if (Failed(cr))
                return cr;
        }
        return Result::Ok;
    }

    Texture* t = GetTexture();
    Result r = InitTextureFormat(&d.format, BindFlag::UnorderedAccess, who);
    if (Failed(r))
        return r;
    const bool is3D = t->GetDimension() == ResourceDimension::Texture3D;
    if (d.dimension == ViewDimension::Unknown)
        d.dimension = is3D ? ViewDimension::Texture3D
                           : (t->GetArraySize() > 1 ? ViewDimension::Texture2DArray : ViewDimension::Texture2D);
    const char* problem = nullptr;
    uint32_t slices = 1;
    VkImageViewType type = VK_IMAGE_VIEW_TYPE_2D;
    if (d.mipSlice >= t->GetMipLevels())
        problem = "mip outside the texture";
    else if (d.dimension == ViewDimension::Texture2D) {
        if (is3D)
            problem = "dimension does not match the texture";
        d.firstArraySlice = 0;
        d.arraySize = 1;
    } else if (d.dimension == ViewDimension::Texture2DArray) {
        if (is3D)
            problem = "dimension does not match the texture";
        slices = t->GetArraySize();
        type = VK_IMAGE_VIEW_TYPE_2D_ARRAY;
    } else if (d.dimension == ViewDimension::Texture3D) {
        if (!is3D)
            problem = "3D view of a 2D texture";
        slices = t->MipDepth(d.mipSlice);
        type = VK_IMAGE_VIEW_TYPE_3D;
    } else {
        problem = "dimension not usable for unordered access";
    }
    if (!problem && d.dimension != ViewDimension::Texture2D) {
        if (!ResolveRange(slices, d.firstArraySlice, d.arraySize))
            problem = "slice range outside the texture";
    }
    if (problem) {
        VM_WARNING << who << ": " << problem << ".";
        return Result::InvalidArg;
    }
    d.firstElement = 0;
    d.numElements = 0;
    d.flags = 0;
    m_range = {d.mipSlice, 1, d.firstArraySlice, d.arraySize};
    // A 3D storage view always spans the whole depth of its mip; the W range is kept for clears.
    if (!MakeImageView(type, m_info->vk, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_USAGE_STORAGE_BIT)) {
        VM_WARNING << who << ": the view could not be made (fmt " << d.format << ").";
        return Result::Fail;
    }
    return Result::Ok;
}

} // namespace Vellamorph::Platform
