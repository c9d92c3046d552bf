#include "Vellamorph-D3D11/DepthStencil.h"

#include "Platform/GPU/DepthStencilView.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/Texture.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/Texture.h"

#include <algorithm>

namespace Vellamorph::D3D11 {

namespace {
constexpr uint32_t kFormatD24S8 = 45;
constexpr uint32_t kFormatR24G8Typeless = 44;
constexpr uint32_t kFormatR24X8 = 46;
constexpr uint32_t kFormatR32Typeless = 39;
constexpr uint32_t kFormatR32Float = 41;
} // namespace

DepthStencil::DepthStencil() { AddDeviceListener(this); }

DepthStencil::~DepthStencil()
{
    RemoveDeviceListener(this);
    Core::SafeRelease(m_view);
    Core::SafeRelease(m_readOnlyView);
    Core::SafeRelease(m_texture);
}

uint64_t DepthStencil::GetMemoryUsage()
{
    if (m_texture)
        return 0;
    return uint64_t(m_desc.width) * m_desc.height * 4 * std::max<uint32_t>(1, m_desc.sampleCount);
}

bool DepthStencil::Create(uint32_t width, uint32_t height, uint32_t format, uint32_t samples)
{
    if (m_view || m_readOnlyView || m_texture) {
        VM_ASSERT_FAILED("false") << "DepthStencil.Create: already created";
        return false;
    }
    // Other depth formats pair a 32-bit typeless texture with a view in the requested format.
    const bool d24 = format == kFormatD24S8;
    Platform::Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = d24 ? kFormatR24G8Typeless : kFormatR32Typeless;
    desc.sampleCount = samples;
    desc.sampleQuality = 0;
    desc.usage = Platform::Usage::Default;
    desc.bindFlags = Platform::BindFlag::ShaderResource | Platform::BindFlag::DepthStencil;
    desc.cpuAccessFlags = 0;
    desc.miscFlags = 0;
    m_texture = new Texture();
    if (!m_texture->CreateFromDesc(desc, nullptr, 0, d24 ? kFormatR24X8 : kFormatR32Float))
        return false;
    m_desc = m_texture->GetDesc();

    m_viewDesc = Platform::DepthStencilViewDesc{};
    m_viewDesc.format = format;
    m_viewDesc.dimension = samples == 1 ? Platform::ViewDimension::Texture2D : Platform::ViewDimension::Texture2DMS;
    m_viewDesc.flags = 0;
    m_viewDesc.mipSlice = 0;
    Platform::Device* device = GetGPUDevice();
    if (!device || Platform::Failed(device->CreateDepthStencilView(m_texture->GetTexture(), &m_viewDesc, &m_view))) {
        m_view = nullptr;
        return false;
    }
    Platform::DepthStencilViewDesc readOnly = m_viewDesc;
    readOnly.flags = Platform::DepthViewFlag::ReadOnlyDepth;
    if (Platform::Failed(device->CreateDepthStencilView(m_texture->GetTexture(), &readOnly, &m_readOnlyView))) {
        m_readOnlyView = nullptr;
        return false;
    }
    return m_readOnlyView != nullptr;
}

bool DepthStencil::CreateFromView(Platform::DepthStencilView* view, const Platform::Texture2DDesc& desc)
{
    if (m_view || m_readOnlyView || m_texture) {
        VM_ASSERT_FAILED("false") << "DepthStencil.Create: already created";
        return false;
    }
    if (!view)
        return false;
    m_viewDesc = view->GetDesc();
    view->AddRef();
    m_view = view;
    m_desc.width = desc.width;
    m_desc.height = desc.height;
    m_desc.format = desc.format;
    m_desc.sampleCount = desc.sampleCount;
    m_desc.sampleQuality = desc.sampleQuality;
    m_desc.bindFlags = desc.bindFlags;
    m_desc.miscFlags = desc.miscFlags;
    return true;
}

} // namespace Vellamorph::D3D11
