#pragma once
// A 2D GPU texture with the views the engine binds: the whole texture (or its multisample
// view), one shader view per mip level, unordered-access views per level and, for textures
// made by CreateMipRenderTargets, one render target per level. Created once by an explicit
// creation call; the description is read back from the device texture. Registered with the
// render device as a listener for its lifetime; keeps its device objects through a lost and
// a reset device. Main thread only.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/Renderer/BaseTexture.h"
#include "Vellamorph-Core/Core/System/Array.h"

#include <string>

namespace Vellamorph::Platform {
class ShaderResourceView;
class Texture;
class UnorderedAccessView;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class GenerateMipMaps;
class RenderTarget;

// A mapped subresource: the data and the bytes between rows.
struct MappedRegion {
    void* data = nullptr;
    uint32_t rowPitch = 0;
};

class Texture : public Core::BaseTexture {
public:
    Texture();
    ~Texture() override;

    bool OnLostDevice() override { return true; }
    bool OnResetDevice() override { return true; }
    uint64_t GetMemoryUsage() override;
    int32_t GetTextureKind() override { return 1; }

    // A sampled texture, dynamic (CPU-written) or with unordered access (uavFormat 0: the
    // view format). Initial data is one subresource (level 0).
    bool Create(uint32_t width, uint32_t height, uint32_t mips, uint32_t format, bool dynamic, const void* data,
                uint32_t pitch, uint32_t viewFormat, bool unorderedAccess, uint32_t uavFormat);
    // CPU-readable and CPU-writable; no views.
    bool CreateStaging(uint32_t width, uint32_t height, uint32_t mips, uint32_t format);
    bool CreateFromDesc(const Platform::Texture2DDesc& desc, const void* data, uint32_t pitch, uint32_t viewFormat);
    // Adopts the caller's reference; makes no views.
    bool CreateFromTexture2D(Platform::Texture* texture);
    // Replaces the texture and its shader view by the given ones (both references adopted).
    bool Attach(Platform::Texture* texture, Platform::ShaderResourceView* view);
    bool CreateMipRenderTargets(uint32_t width, uint32_t height, uint32_t mips, uint32_t format, uint32_t viewFormat);
    bool CreateShaderViews(uint32_t viewFormat);
    bool CreateLevelShaderView(uint32_t level, uint32_t viewFormat);
    bool CreateUAV(uint32_t format);
    // Clears the level-0 unordered-access view to the value in all four channels.
    bool ClearUAV(uint32_t value);
    // Replaces a one-level texture by a copy with a mip chain down to 4 x 4 (at most maxLevels
    // levels), made on the GPU.
    void GenerateMipMaps(uint32_t maxLevels);
    // A new width x height B8G8R8A8_UNORM copy (the caller owns the reference), or null.
    Texture* GenerateThumbnail(uint32_t width, uint32_t height);

    // CPU access through the immediate context; without wait a busy texture fails silently.
    bool Lock(uint32_t subresource, MappedRegion* out, const void* ignored, bool wait);
    bool LockRead(uint32_t subresource, MappedRegion* out, bool wait);
    bool Unlock(uint32_t subresource);

    Platform::Texture* GetTexture() const { return m_texture; }
    Platform::ShaderResourceView* GetShaderView() const { return m_textureView; }
    Platform::ShaderResourceView* GetShaderViewMS() const { return m_textureViewMS; }
    Platform::UnorderedAccessView* GetUAV() const { return m_unorderedAccessView; }
    const Platform::Texture2DDesc& GetDesc() const { return m_desc; }
    uint32_t GetWidth() const { return m_desc.width; }
    uint32_t GetHeight() const { return m_desc.height; }
    uint32_t GetMipLevels() const { return m_desc.mipLevels; }
    uint32_t GetFormat() const { return m_desc.format; }
    uint32_t GetSampleCount() const { return m_desc.sampleCount; }
    uint32_t GetBindFlags() const { return m_desc.bindFlags; }
    uint32_t GetViewFormat() const { return m_viewFormat; }
    uint32_t GetUAVFormat() const { return m_uavFormat; }
    // The source colour space shaders read (the Core part's colour-space code).
    int32_t GetColourSpace() const { return m_implementationValue1; }
    void SetColourSpace(int32_t colourSpace) { m_implementationValue1 = colourSpace; }
    const Core::Array<Platform::ShaderResourceView*>& GetLevelShaderViews() const { return m_levelShaderViews; }
    const Core::Array<RenderTarget*>& GetLevelRenderTargets() const { return m_levelRenderTargetViews; }
    const Core::Array<Platform::UnorderedAccessView*>& GetLevelUAVs() const { return m_levelUnorderedAccessViews; }
    Core::Array<std::string>& GetChannelNames() { return m_channelNames; }

private:
    void ReleaseViews();

    Platform::Texture* m_texture = nullptr;
    Platform::ShaderResourceView* m_textureView = nullptr;
    Platform::ShaderResourceView* m_textureViewMS = nullptr;
    Platform::UnorderedAccessView* m_unorderedAccessView = nullptr;
    Platform::Texture2DDesc m_desc{0, 0, 0, 0, 0, 0, 0, Platform::Usage::Default, 0, 0, 0};
    uint32_t m_viewFormat = 0;
    uint32_t m_uavFormat = 0;
    Core::RefCounter* m_companion = nullptr;  // released with the texture; nothing sets it yet
    Core::Array<Platform::ShaderResourceView*> m_levelShaderViews;
    Core::Array<RenderTarget*> m_levelRenderTargetViews;
    Core::Array<Platform::UnorderedAccessView*> m_levelUnorderedAccessViews;
    D3D11::GenerateMipMaps* m_generateMipMaps = nullptr;  // made on first use
    Core::Array<std::string> m_channelNames;
};

} // namespace Vellamorph::D3D11
