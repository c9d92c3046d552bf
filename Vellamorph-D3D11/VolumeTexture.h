#pragma once
// A 3D texture with shader views of the whole volume and of each level, unordered-access
// views of the whole volume and of each level, and render targets of the volume and of each
// level. Created once. Unlike the other resources it does not join the render device's
// listener set (the render-target cache counts pooled volumes). Main thread only.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/Renderer/BaseTexture.h"
#include "Vellamorph-Core/Core/System/Array.h"

namespace Vellamorph::Platform {
class RenderTargetView;
class ShaderResourceView;
class Texture;
class UnorderedAccessView;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class RenderTarget;

// A mapped level 0: the data, the bytes between rows and between depth slices.
struct MappedBox {
    void* data = nullptr;
    uint32_t rowPitch = 0;
    uint32_t depthPitch = 0;
};

class VolumeTexture : public Core::BaseTexture {
public:
    VolumeTexture();
    ~VolumeTexture() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }
    uint64_t GetMemoryUsage() override;
    int32_t GetTextureKind() override { return 2; }

    // Sampled volume: with data and a pitch a default one, else a dynamic one the CPU fills
    // through Lock; or with unordered access.
    bool Create(uint32_t width, uint32_t height, uint32_t depth, uint32_t mips, uint32_t format, const void* data,
                uint32_t pitch, uint32_t viewFormat, bool unorderedAccess);
    bool CreateRenderTarget(uint32_t width, uint32_t height, uint32_t depth, uint32_t mips, uint32_t format,
                            uint32_t viewFormat);
    bool CreateStaging(uint32_t width, uint32_t height, uint32_t depth, uint32_t mips, uint32_t format);
    bool CreateFromDesc(const Platform::Texture3DDesc& desc, const void* data, uint32_t pitch, uint32_t viewFormat);
    bool CreateShaderViews(uint32_t viewFormat);
    bool CreateLevelShaderView(uint32_t level, uint32_t viewFormat);
    void ClearUInt(uint32_t value);
    void ClearFloat(float value);

    // Level 0 of the whole volume.
    bool Lock(MappedBox* out);
    bool LockRead(MappedBox* out, bool wait);
    bool Unlock();

    Platform::Texture* GetTexture() const { return m_texture; }
    Platform::ShaderResourceView* GetShaderView() const { return m_textureView; }
    Platform::RenderTargetView* GetRenderTargetView() const { return m_renderTargetView; }
    Platform::UnorderedAccessView* GetUAV() const { return m_unorderedAccessView; }
    Platform::UnorderedAccessView* GetTypedUAV() const { return m_typedUnorderedAccessView; }
    const Platform::Texture3DDesc& GetDesc() const { return m_desc; }
    const Platform::RenderTargetViewDesc& GetRenderTargetViewDesc() const { return m_renderTargetViewDesc; }
    RenderTarget* GetRenderTarget() const { return m_renderTarget; }
    const Core::Array<Platform::ShaderResourceView*>& GetLevelShaderViews() const { return m_levelShaderViews; }
    const Core::Array<Platform::UnorderedAccessView*>& GetLevelUAVs() const { return m_levelUnorderedAccessViews; }
    const Core::Array<RenderTarget*>& GetLevelRenderTargets() const { return m_levelRenderTargets; }

private:
    bool RefuseWhenCreated() const;

    Platform::Texture* m_texture = nullptr;
    Platform::ShaderResourceView* m_textureView = nullptr;
    Platform::RenderTargetView* m_renderTargetView = nullptr;
    Platform::UnorderedAccessView* m_unorderedAccessView = nullptr;
    Platform::UnorderedAccessView* m_typedUnorderedAccessView = nullptr;
    Platform::Texture3DDesc m_desc{0, 0, 0, 0, 0, Platform::Usage::Default, 0, 0, 0};
    Platform::RenderTargetViewDesc m_renderTargetViewDesc;
    RenderTarget* m_renderTarget = nullptr;
    Core::Array<Platform::ShaderResourceView*> m_levelShaderViews;
    Core::Array<Platform::UnorderedAccessView*> m_levelUnorderedAccessViews;
    Core::Array<RenderTarget*> m_levelRenderTargets;
};

} // namespace Vellamorph::D3D11
