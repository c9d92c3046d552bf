#include "Platform/GPU/ShaderResourceView.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/Texture.h"
#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::Platform {

Result ShaderResourceView::Init(const ShaderResourceViewDesc* desc)
{
    const char* who = "Device::CreateShaderResourceView";
    if (desc)
        m_desc = *desc;
    ShaderResourceViewDesc& d = m_desc;
    if (GetBuffer()) {
        if (d.dimension != ViewDimension::Unknown && d.dimension != ViewDimension::Buffer &&
            d.dimension != ViewDimension::BufferEx) {
            VM_WARNING << who << ": texture dimension for a buffer.";
            return Result::InvalidArg;
        }
        if (!desc && (GetBuffer()->GetDesc().miscFlags & ResourceMisc::BufferAllowRawViews))
            d.flags = BufferViewFlag::Raw;
        d.flags &= BufferViewFlag::Raw;
        const Result r = InitBufferView(&d.format, d.flags, d.firstElement, &d.numElements,
                                        BindFlag::ShaderResource, who);
        if (Failed(r))
            return r;
        d.dimension = d.flags ? ViewDimension::BufferEx : ViewDimension::Buffer;
        return Result::Ok;
    }

    Texture* t = GetTexture();
    Result r = InitTextureFormat(&d.format, BindFlag::ShaderResource, who);
    if (Failed(r))
        return r;
    if (m_info->kind == FormatKind::Depth) {
        VM_WARNING << who << ": a depth format cannot be read by shaders; use its colour form.";
        return Result::InvalidArg;
    }
    const bool is3D = t->GetDimension() == ResourceDimension::Texture3D;
    const bool cube = (t->GetMiscFlags() & ResourceMisc::TextureCube) != 0;
    const bool ms = t->GetSampleCount() > 1;
    if (d.dimension == ViewDimension::Unknown) {
        if (is3D)
            d.dimension = ViewDimension::Texture3D;
        else if (ms)
            d.dimension = t->GetArraySize() > 1 ? ViewDimension::Texture2DMSArray : ViewDimension::Texture2DMS;
        else if (cube)
            d.dimension = t->GetArraySize() > 6 ? ViewDimension::TextureCubeArray : ViewDimension::TextureCube;
        else
            d.dimension = t->GetArraySize() > 1 ? ViewDimension::Texture2DArray : ViewDimension::Texture2D;
    }
    const uint32_t slices = t->GetArraySize();
    const char* problem = nullptr;
    VkImageViewType type = VK_IMAGE_VIEW_TYPE_2D;
    uint32_t firstSlice = 0, sliceCount = 1;
    switch (d.dimension) {
    case ViewDimension::Texture2D:
    case ViewDimension::Texture2DMS:
        if (is3D || ms != (d.dimension == ViewDimension::Texture2DMS))
            problem = "dimension does not match the texture";
        d.firstArraySlice = 0;
        d.arraySize = 1;
        break;
    case ViewDimension::Texture2DArray:
    case ViewDimension::Texture2DMSArray:
        if (is3D || ms != (d.dimension == ViewDimension::Texture2DMSArray))
            problem = "dimension does not match the texture";
        else {
            if (!ResolveRange(slices, d.firstArraySlice, d.arraySize))
                problem = "array range outside the texture";
        }
        type = VK_IMAGE_VIEW_TYPE_2D_ARRAY;
        firstSlice = d.firstArraySlice;
        sliceCount = d.arraySize;
        break;
    case ViewDimension::TextureCube:
        if (!cube || ms)
            problem = "cube view of a texture that is not a cube";
        type = VK_IMAGE_VIEW_TYPE_CUBE;
        sliceCount = 6;
        d.firstArraySlice = 0;
        d.arraySize = 6;
        break;
    case ViewDimension::TextureCubeArray:
        if (!cube || ms)
            problem = "cube view of a texture that is not a cube";
        else {
            if (d.numCubes == kAll && d.firstArraySlice < slices)
                d.numCubes = (slices - d.firstArraySlice) / 6;
            if (d.numCubes == 0 || uint64_t(d.firstArraySlice) + uint64_t(d.numCubes) * 6 > slices)
                problem = "cube range outside the texture";
        }
        type = VK_IMAGE_VIEW_TYPE_CUBE_ARRAY;
        firstSlice = d.firstArraySlice;
        sliceCount = d.numCubes * 6;
        d.arraySize = sliceCount;
        break;
    case ViewDimension::Texture3D:
        if (!is3D)
            problem = "3D view of a 2D texture";
        type = VK_IMAGE_VIEW_TYPE_3D;
        d.firstArraySlice = 0;
        d.arraySize = 1;
        break;
    default:
        problem = "buffer dimension for a texture";
    }
    if (!problem) {
        if (!ResolveRange(t->GetMipLevels(), d.mostDetailedMip, d.mipLevels))
            problem = "mip range outside the texture";
    }
    if (problem) {
        VM_WARNING << who << ": " << problem << ".";
        return Result::InvalidArg;
    }
    if (d.dimension != ViewDimension::TextureCubeArray)
        d.numCubes = 0;
    d.firstElement = 0;
    d.numElements = 0;
    d.flags = 0;
    m_range = {d.mostDetailedMip, d.mipLevels, firstSlice, sliceCount};

    // Depth textures are read through the depth (or stencil) aspect of the depth image.
    VkFormat format = m_info->vk;
    VkImageAspectFlags aspect = VK_IMAGE_ASPECT_COLOR_BIT;
    if (t->IsDepth()) {
        format = t->GetVkFormat();
        aspect = m_info->kind == FormatKind::Uint ? VK_IMAGE_ASPECT_STENCIL_BIT : VK_IMAGE_ASPECT_DEPTH_BIT;
    }
    if (!MakeImageView(type, format, aspect, VK_IMAGE_USAGE_SAMPLED_BIT)) {
        VM_WARNING << who << ": the view could not be made (fmt " << d.format << ").";
        return Result::Fail;
    }
    return Result::Ok;
}

} // namespace Vellamorph::Platform
