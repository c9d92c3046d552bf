#include "Vellamorph-D3D11/RenderTarget.h"

#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Platform/GPU/Texture.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/Texture.h"

#include <algorithm>

namespace Vellamorph::D3D11 {

RenderTarget::RenderTarget() { AddDeviceListener(this); }

RenderTarget::~RenderTarget()
{
    RemoveDeviceListener(this);
    Core::SafeRelease(m_view);
    Core::SafeRelease(m_texture);
}

bool RenderTarget::RefuseWhenCreated() const
{
    if (m_view || m_texture) {
        VM_ASSERT_FAILED("false") << "RenderTarget.Create: already created";
        return true;
    }
    return false;
}

bool RenderTarget::Create(uint32_t width, uint32_t height, uint32_t format, uint32_t samples)
{
    if (RefuseWhenCreated())
        return false;
    if (samples == 0)
        return false;
    Platform::Texture2DDesc desc;
    desc.width = std::max<uint32_t>(1, width);
    desc.height = std::max<uint32_t>(1, height);
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = format;
    desc.sampleCount = samples;
    desc.sampleQuality = 0;
    desc.usage = Platform::Usage::Default;
    desc.bindFlags = Platform::BindFlag::ShaderResource | Platform::BindFlag::RenderTarget;
    desc.cpuAccessFlags = 0;
    desc.miscFlags = 0;
    m_texture = new Texture();
    if (!m_texture->CreateFromDesc(desc, nullptr, 0, 0))
        return false;
    m_desc = m_texture->GetDesc();
    m_viewDesc = Platform::RenderTargetViewDesc{};
    m_viewDesc.format = format;
    m_viewDesc.dimension = samples == 1 ? Platform::ViewDimension::Texture2D : Platform::ViewDimension::Texture2DMS;
    m_viewDesc.mipSlice = 0;
    Platform::Device* device = GetGPUDevice();
    if (!device || Platform::Failed(device->CreateRenderTargetView(m_texture->GetTexture(), &m_viewDesc, &m_view))) {
        m_view = nullptr;
        return false;
    }
    return m_view != nullptr;
}

bool RenderTarget::CreateFromTexture2D(Platform::Texture* texture)
{
    if (RefuseWhenCreated()) {
        Core::SafeRelease(texture);  // the handed-over reference is not kept
        return false;
    }
    m_texture = new Texture();
    m_texture->CreateFromTexture2D(texture);
    m_desc = m_texture->GetDesc();
    m_viewDesc = Platform::RenderTargetViewDesc{};
    m_viewDesc.format = m_desc.format;
    m_viewDesc.dimension =
        m_desc.sampleCount <= 1 ? Platform::ViewDimension::Texture2D : Platform::ViewDimension::Texture2DMS;
    m_viewDesc.mipSlice = 0;
    Platform::Device* device = GetGPUDevice();
    if (!texture || !device || Platform::Failed(device->CreateRenderTargetView(texture, nullptr, &m_view))) {
        m_view = nullptr;
        return false;
    }
    return m_view != nullptr;
}

bool RenderTarget::CreateFromView(Platform::RenderTargetView* view, const Platform::Texture2DDesc& desc)
{
    if (RefuseWhenCreated())
        return false;
    m_desc = desc;
    if (!view)
        return false;
    m_viewDesc = view->GetDesc();
    view->AddRef();
    m_view = view;
    if (Platform::Texture* resource = view->GetTexture()) {
        resource->AddRef();
        m_texture = new Texture();
        m_texture->CreateFromTexture2D(resource);
    }
    return true;
}

bool RenderTarget::CreateFromVolumeView(Platform::RenderTargetView* view, const Platform::Texture3DDesc& desc)
{
    if (RefuseWhenCreated())
        return false;
    m_volumeDesc = desc;
    m_desc.width = desc.width;
    m_desc.height = desc.height;
    m_desc.format = desc.format;
    if (!view)
        return false;
    m_viewDesc = view->GetDesc();
    view->AddRef();
    m_view = view;
    return true;
}

void RenderTarget::Clear(uint32_t colour)
{
    Platform::ImmediateContext* context = GetGPUContext();
    if (!m_view || !context)
        return;
    constexpr float kScale = 1.0f / 255.0f;
    const float rgba[4] = {static_cast<float>((colour >> 16) & 0xFF) * kScale,
                           static_cast<float>((colour >> 8) & 0xFF) * kScale,
                           static_cast<float>(colour & 0xFF) * kScale, static_cast<float>(colour >> 24) * kScale};
    context->ClearRenderTargetView(m_view, rgba);
}

} // namespace Vellamorph::D3D11
