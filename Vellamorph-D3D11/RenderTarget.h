#pragma once
// A colour surface the GPU draws into: a render-target view with the Texture that holds its
// pixels, so the surface can be sampled afterwards. Made empty, then created once. A render
// target made from a volume-texture view has no Texture. Listener of the render device;
// reports no memory of its own (its Texture does).
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/Renderer/BaseRenderTarget.h"

namespace Vellamorph::Platform {
class RenderTargetView;
class Texture;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class Texture;

class RenderTarget : public Core::BaseRenderTarget {
public:
    RenderTarget();
    ~RenderTarget() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }
    uint64_t GetMemoryUsage() override { return 0; }

    // samples 0 is refused; a size of 0 becomes 1.
    bool Create(uint32_t width, uint32_t height, uint32_t format, uint32_t samples);
    // Adopts the caller's reference on the texture and views all of it.
    bool CreateFromTexture2D(Platform::Texture* texture);
    // Takes its own reference on the view; wraps the view's texture in a Texture.
    bool CreateFromView(Platform::RenderTargetView* view, const Platform::Texture2DDesc& desc);
    bool CreateFromVolumeView(Platform::RenderTargetView* view, const Platform::Texture3DDesc& desc);
    // Clears to a packed 0xAARRGGBB colour.
    void Clear(uint32_t colour);

    Texture* GetTexture() const { return m_texture; }
    Platform::RenderTargetView* GetView() const { return m_view; }
    const Platform::Texture2DDesc& GetDesc() const { return m_desc; }
    const Platform::Texture3DDesc& GetVolumeDesc() const { return m_volumeDesc; }
    const Platform::RenderTargetViewDesc& GetViewDesc() const { return m_viewDesc; }
    uint32_t GetWidth() const { return m_desc.width; }
    uint32_t GetHeight() const { return m_desc.height; }
    uint32_t GetFormat() const { return m_desc.format; }
    uint32_t GetSampleCount() const { return m_desc.sampleCount; }

private:
    bool RefuseWhenCreated() const;

    Texture* m_texture = nullptr;
    Platform::RenderTargetView* m_view = nullptr;
    Platform::Texture2DDesc m_desc{0, 0, 0, 0, 0, 0, 0, Platform::Usage::Default, 0, 0, 0};
    Platform::Texture3DDesc m_volumeDesc{0, 0, 0, 0, 0, Platform::Usage::Default, 0, 0, 0};
    Platform::RenderTargetViewDesc m_viewDesc;
};

} // namespace Vellamorph::D3D11
