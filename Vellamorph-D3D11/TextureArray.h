#pragma once
// One 2D texture of several slices: a plain array, a cube map (6 slices) or an array of cube
// maps, with a shader view in its natural dimension and one that always sees a 2D array,
// per-level views, and render targets per slice and per level, unordered-access views, or
// depth stencils per slice. Created once. Like volume textures it does not join the render
// device's listener set. Main thread only.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

namespace Vellamorph::Platform {
class DepthStencilView;
class RenderTargetView;
class ShaderResourceView;
class Texture;
class UnorderedAccessView;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class DepthStencil;
class RenderTarget;

class TextureArray : public Core::RenderDeviceListener, public Core::RefCounter {
public:
    TextureArray();
    ~TextureArray() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }
    uint64_t GetMemoryUsage() override;

    bool Create(uint32_t width, uint32_t height, uint32_t arraySize, uint32_t mips, uint32_t format,
                uint32_t viewFormat, bool cube, bool unorderedAccess);
    // A 32-bit depth array with a depth stencil over all slices and one per slice.
    bool CreateDepth(uint32_t width, uint32_t height, uint32_t arraySize, bool cube);
    // slices: one pointer per slice (level 0), or null.
    bool CreateFromSlices(const Platform::Texture2DDesc& desc, const void* const* slices, uint32_t pitch,
                          uint32_t viewFormat);
    // data: the same pointer for every slice (level 0), or null.
    bool CreateFromDesc(const Platform::Texture2DDesc& desc, const void* data, uint32_t pitch, uint32_t viewFormat);
    bool CreateShaderViews(uint32_t viewFormat);
    bool CreateLevelViews(uint32_t level, uint32_t viewFormat);
    bool ClearUAV();

    Platform::Texture* GetTexture() const { return m_texture; }
    Platform::ShaderResourceView* GetShaderView() const { return m_textureView; }
    Platform::ShaderResourceView* GetArrayView() const { return m_arrayView; }
    Platform::RenderTargetView* GetRenderTargetView() const { return m_renderTargetView; }
    Platform::DepthStencilView* GetDepthStencilView() const { return m_depthStencilView; }
    Platform::UnorderedAccessView* GetUAV() const { return m_unorderedAccessView; }
    const Platform::Texture2DDesc& GetDesc() const { return m_desc; }
    const Platform::ShaderResourceViewDesc& GetShaderViewDesc() const { return m_shaderViewDesc; }
    const Platform::RenderTargetViewDesc& GetRenderTargetViewDesc() const { return m_renderTargetViewDesc; }
    const Platform::DepthStencilViewDesc& GetDepthStencilViewDesc() const { return m_depthStencilViewDesc; }
    RenderTarget* GetRenderTarget() const { return m_renderTarget; }
    DepthStencil* GetDepthStencil() const { return m_depthStencil; }
    const Core::Array<RenderTarget*>& GetSliceRenderTargets() const { return m_sliceRenderTargets; }
    const Core::Array<DepthStencil*>& GetSliceDepthStencils() const { return m_sliceDepthStencils; }
    const Core::Array<Platform::ShaderResourceView*>& GetLevelShaderViews() const { return m_levelShaderViews; }
    const Core::Array<Platform::ShaderResourceView*>& GetLevelArrayViews() const { return m_levelArrayViews; }
    const Core::Array<Platform::UnorderedAccessView*>& GetLevelUAVs() const { return m_levelUnorderedAccessViews; }
    const Core::Array<RenderTarget*>& GetLevelRenderTargets() const { return m_levelRenderTargets; }

private:
    bool CreateTexture(const Platform::Texture2DDesc& desc, const void* const* slices, const void* shared,
                       uint32_t pitch, uint32_t viewFormat);
    // The natural-dimension view description of the given levels.
    Platform::ShaderResourceViewDesc NaturalViewDesc(uint32_t format, uint32_t firstMip, uint32_t mips) const;
    Platform::ShaderResourceViewDesc ArrayViewDesc(uint32_t format, uint32_t firstMip, uint32_t mips) const;

    Platform::Texture* m_texture = nullptr;
    Platform::ShaderResourceView* m_textureView = nullptr;
    Platform::RenderTargetView* m_renderTargetView = nullptr;
    Platform::DepthStencilView* m_depthStencilView = nullptr;
    Platform::UnorderedAccessView* m_unorderedAccessView = nullptr;
    Platform::ShaderResourceView* m_arrayView = nullptr;
    Core::Array<RenderTarget*> m_sliceRenderTargets;
    Core::Array<DepthStencil*> m_sliceDepthStencils;
    Platform::Texture2DDesc m_desc{0, 0, 0, 0, 0, 0, 0, Platform::Usage::Default, 0, 0, 0};
    Platform::ShaderResourceViewDesc m_shaderViewDesc;
    Platform::RenderTargetViewDesc m_renderTargetViewDesc;
    Platform::DepthStencilViewDesc m_depthStencilViewDesc;
    RenderTarget* m_renderTarget = nullptr;
    DepthStencil* m_depthStencil = nullptr;
    Core::Array<Platform::ShaderResourceView*> m_levelShaderViews;
    Core::Array<Platform::ShaderResourceView*> m_levelArrayViews;
    Core::Array<Platform::UnorderedAccessView*> m_levelUnorderedAccessViews;
    Core::Array<RenderTarget*> m_levelRenderTargets;
};

} // namespace Vellamorph::D3D11
