#include "Platform/GPU/RenderTargetView.h"

#include "Platform/GPU/Texture.h"
#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::Platform {

Result RenderTargetView::Init(const RenderTargetViewDesc* desc)
{
    const char* who = "Device::CreateRenderTargetView";
    if (desc)
        m_desc = *desc;
    RenderTargetViewDesc& d = m_desc;
    Texture* t = GetTexture();
    if (!t) {
        VM_WARNING << who << ": buffers cannot be render targets.";
        return Result::InvalidArg;
    }
    const Result r = InitTextureFormat(&d.format, BindFlag::RenderTarget, who);
    if (Failed(r))
        return r;
    const bool is3D = t->GetDimension() == ResourceDimension::Texture3D;
    const bool ms = t->GetSampleCount() > 1;
    if (d.dimension == ViewDimension::Unknown) {
        if (is3D)
            d.dimension = ViewDimension::Texture3D;
        else if (ms)
            d.dimension = t->GetArraySize() > 1 ? ViewDimension::Texture2DMSArray : ViewDimension::Texture2DMS;
        else
            d.dimension = t->GetArraySize() > 1 ? ViewDimension::Texture2DArray : ViewDimension::Texture2D;
    }
    const char* problem = nullptr;
    if (d.mipSlice >= t->GetMipLevels())
        problem = "mip outside the texture";
    uint32_t slices = 1;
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
        slices = t->GetArraySize();
        break;
    case ViewDimension::Texture3D:
        if (!is3D)
            problem = "3D view of a 2D texture";
        else if (d.mipSlice < t->GetMipLevels())
            slices = t->MipDepth(d.mipSlice);
        break;
    default:
        problem = "dimension not usable for a render target";
    }
    if (!problem && d.dimension != ViewDimension::Texture2D && d.dimension != ViewDimension::Texture2DMS) {
        if (!ResolveRange(slices, d.firstArraySlice, d.arraySize))
            problem = "slice range outside the texture";
    }
    if (problem) {
        VM_WARNING << who << ": " << problem << ".";
        return Result::InvalidArg;
    }
    m_range = {d.mipSlice, 1, d.firstArraySlice, d.arraySize};
    // Slices of a 3D texture are drawn through a 2D-array view of the mip.
    const VkImageViewType type = d.dimension == ViewDimension::Texture2D || d.dimension == ViewDimension::Texture2DMS
                                     ? VK_IMAGE_VIEW_TYPE_2D
                                     : VK_IMAGE_VIEW_TYPE_2D_ARRAY;
    if (!MakeImageView(type, m_info->vk, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT)) {
        VM_WARNING << who << ": the view could not be made (fmt " << d.format << ").";
        return Result::Fail;
    }
    return Result::Ok;
}

} // namespace Vellamorph::Platform
