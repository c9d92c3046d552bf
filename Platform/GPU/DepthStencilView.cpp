#include "Platform/GPU/DepthStencilView.h"

#include "Platform/GPU/Texture.h"
#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::Platform {

Result DepthStencilView::Init(const DepthStencilViewDesc* desc)
{
    const char* who = "Device::CreateDepthStencilView";
    if (desc)
        m_desc = *desc;
    DepthStencilViewDesc& d = m_desc;
    Texture* t = GetTexture();
    const char* problem = nullptr;
    if (!t || !(t->GetBindFlags() & BindFlag::DepthStencil))
        problem = "the resource is not a depth-stencil texture";
    else {
        // The depth format of the texture's family, when none is given.
        if (d.format == 0) {
            const FormatInfo& own = t->GetFormatInfo();
            for (uint32_t f : {40u, 45u, 55u, 20u})
                if (FormatTable::Find(f)->family == own.family)
                    d.format = f;
        }
        m_info = FormatTable::Find(d.format);
        if (!m_info || m_info->kind != FormatKind::Depth || m_info->family != t->GetFormatInfo().family)
            problem = "not a depth format of the texture's family";
    }
    const bool ms = t && t->GetSampleCount() > 1;
    if (!problem) {
        if (d.dimension == ViewDimension::Unknown) {
            if (ms)
                d.dimension = t->GetArraySize() > 1 ? ViewDimension::Texture2DMSArray : ViewDimension::Texture2DMS;
            else
                d.dimension = t->GetArraySize() > 1 ? ViewDimension::Texture2DArray : ViewDimension::Texture2D;
        }
        if (d.mipSlice >= t->GetMipLevels())
            problem = "mip outside the texture";
        if (d.dimension == ViewDimension::Texture2D || d.dimension == ViewDimension::Texture2DMS) {
            if (ms != (d.dimension == ViewDimension::Texture2DMS))
                problem = "dimension does not match the texture";
            d.firstArraySlice = 0;
            d.arraySize = 1;
        } else if (d.dimension == ViewDimension::Texture2DArray || d.dimension == ViewDimension::Texture2DMSArray) {
            const uint32_t slices = t->GetArraySize();
            if (ms != (d.dimension == ViewDimension::Texture2DMSArray))
                problem = "dimension does not match the texture";
            if (!ResolveRange(slices, d.firstArraySlice, d.arraySize))
                problem = "slice range outside the texture";
        } else {
            problem = "dimension not usable for a depth stencil";
        }
    }
    if (problem) {
        VM_WARNING << who << ": " << problem << ".";
        return Result::InvalidArg;
    }
    d.flags &= DepthViewFlag::ReadOnlyDepth | DepthViewFlag::ReadOnlyStencil;
    m_range = {d.mipSlice, 1, d.firstArraySlice, d.arraySize};
    const VkImageViewType type = d.arraySize > 1 || d.dimension == ViewDimension::Texture2DArray ||
                                         d.dimension == ViewDimension::Texture2DMSArray
                                     ? VK_IMAGE_VIEW_TYPE_2D_ARRAY
                                     : VK_IMAGE_VIEW_TYPE_2D;
    if (!MakeImageView(type, t->GetVkFormat(), t->GetAspect(), VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT)) {
        VM_WARNING << who << ": the view could not be made (fmt " << d.format << ").";
        return Result::Fail;
    }
    return Result::Ok;
}

} // namespace Vellamorph::Platform
