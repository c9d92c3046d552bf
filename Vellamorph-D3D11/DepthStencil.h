#pragma once
// A depth buffer: a typeless depth texture with a writable depth-stencil view, a read-only
// depth view (to sample depth while testing against it) and a shader view for sampling.
// Created once; listener of the render device.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

namespace Vellamorph::Platform {
class DepthStencilView;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class Texture;

class DepthStencil : public Core::RenderDeviceListener, public Core::RefCounter {
public:
    DepthStencil();
    ~DepthStencil() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }
    // 0 once the depth texture exists (the texture reports it).
    uint64_t GetMemoryUsage() override;

    // format 45 (D24_UNORM_S8_UINT) or 40 (D32_FLOAT).
    bool Create(uint32_t width, uint32_t height, uint32_t format, uint32_t samples);
    // Wraps a view of someone else's depth texture (keeps its own reference on the view);
    // size, format and flags come from the description.
    bool CreateFromView(Platform::DepthStencilView* view, const Platform::Texture2DDesc& desc);

    Texture* GetTexture() const { return m_texture; }
    Platform::DepthStencilView* GetView() const { return m_view; }
    Platform::DepthStencilView* GetReadOnlyView() const { return m_readOnlyView; }
    const Platform::Texture2DDesc& GetDesc() const { return m_desc; }
    const Platform::DepthStencilViewDesc& GetViewDesc() const { return m_viewDesc; }
    uint32_t GetWidth() const { return m_desc.width; }
    uint32_t GetHeight() const { return m_desc.height; }
    uint32_t GetFormat() const { return m_desc.format; }
    uint32_t GetSampleCount() const { return m_desc.sampleCount; }

private:
    Texture* m_texture = nullptr;
    Platform::DepthStencilView* m_view = nullptr;
    Platform::DepthStencilView* m_readOnlyView = nullptr;
    Platform::Texture2DDesc m_desc{0, 0, 0, 0, 0, 0, 0, Platform::Usage::Default, 0, 0, 0};
    Platform::DepthStencilViewDesc m_viewDesc;
};

} // namespace Vellamorph::D3D11
