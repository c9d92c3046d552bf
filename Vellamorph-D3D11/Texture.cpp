#include "Vellamorph-D3D11/Texture.h"

#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Platform/GPU/Texture.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/ContextAccess.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/ResourceRelease.h"
#include "Vellamorph-D3D11/FormatSizes.h"
#include "Vellamorph-D3D11/LevelShaderViews.h"
#include "Vellamorph-D3D11/GenerateMipMaps.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/TextureParts.h"

#include <algorithm>
#include <vector>

namespace Vellamorph::D3D11 {

namespace {
constexpr uint32_t kFormatBC1Unorm = 71;
constexpr uint32_t kFormatR32G32Uint = 17;
constexpr uint64_t kMaxSubresources = 2048 * 16;  // the largest array times the longest chain

// The size and format of one single-sampled 2D texture; usage and bindings are the caller's.
Platform::Texture2DDesc SingleSampledDesc(uint32_t width, uint32_t height, uint32_t mips, uint32_t format)
{
    Platform::Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = mips;
    desc.arraySize = 1;
    desc.format = format;
    desc.sampleCount = 1;
    desc.sampleQuality = 0;
    return desc;
}
} // namespace

Texture::Texture() { AddDeviceListener(this); }

Texture::~Texture()
{
    RemoveDeviceListener(this);
    Core::SafeRelease(m_generateMipMaps);
    Core::SafeRelease(m_companion);
    ReleaseViews();
    Core::SafeRelease(m_texture);
    m_channelNames.FreeStorage();
}

void Texture::ReleaseViews()
{
    ReleaseAll(m_levelShaderViews);
    ReleaseAll(m_levelRenderTargetViews);
    ReleaseAll(m_levelUnorderedAccessViews);
    Core::SafeRelease(m_unorderedAccessView);
    Core::SafeRelease(m_textureView);
    Core::SafeRelease(m_textureViewMS);
}

uint64_t Texture::GetMemoryUsage()
{
    return uint64_t(m_desc.width) * m_desc.height * std::max<uint32_t>(1, m_desc.sampleCount) *
           GetBytesPerTexel(m_desc.format);
}

bool Texture::CreateFromDesc(const Platform::Texture2DDesc& desc, const void* data, uint32_t pitch,
                             uint32_t viewFormat)
{
    if (m_texture) {
        VM_ASSERT_FAILED("m_texture == 0") << "texture allready created";
        return false;
    }
    if (!IsGPUDeviceUsable())
        return false;
    // The data fills level 0 of the first slice; the device reads one entry per subresource, so
    // the others are given as empty.
    std::vector<Platform::SubresourceData> initial;
    const uint64_t subresources =
        uint64_t(GetMipLevelCount(desc.mipLevels, desc.width, desc.height, 1)) * std::max<uint32_t>(1, desc.arraySize);
    // More subresources than any texture can have: the description is refused below.
    const bool describable = !data || subresources <= kMaxSubresources;
    if (data && describable) {
        initial.resize(static_cast<size_t>(subresources));
        initial[0] = Platform::SubresourceData{data, pitch, 0};
    }
    Platform::Texture* texture = nullptr;
    const Platform::Result r = describable ? GetGPUDevice()->CreateTexture2D(desc, data ? initial.data() : nullptr,
                                                                             &texture)
                                           : Platform::Result::InvalidArg;
    if (Platform::Failed(r) || !texture) {
        VM_ASSERT_FAILED("false") << "unable to create texture " << desc.width << "x" << desc.height
                                  << ", fmt: " << desc.format;
        return false;
    }
    m_texture = texture;
    m_desc = m_texture->GetDesc2D();
    SetName(std::u16string());
    CreateShaderViews(viewFormat);
    return true;
}

bool Texture::Create(uint32_t width, uint32_t height, uint32_t mips, uint32_t format, bool dynamic, const void* data,
                     uint32_t pitch, uint32_t viewFormat, bool unorderedAccess, uint32_t uavFormat)
{
    Platform::Texture2DDesc desc = SingleSampledDesc(width, height, mips, format);
    desc.miscFlags = 0;
    if (unorderedAccess) {
        desc.usage = Platform::Usage::Default;
        desc.bindFlags = Platform::BindFlag::ShaderResource | Platform::BindFlag::UnorderedAccess;
        desc.cpuAccessFlags = 0;
    } else {
        desc.bindFlags = Platform::BindFlag::ShaderResource;
        desc.usage = dynamic ? Platform::Usage::Dynamic : Platform::Usage::Default;
        desc.cpuAccessFlags = dynamic ? Platform::CpuAccess::Write : 0;
    }
    if (!CreateFromDesc(desc, data, pitch, viewFormat))
        return false;
    if (unorderedAccess)
        CreateUAV(uavFormat ? uavFormat : viewFormat);
    return true;
}

bool Texture::CreateStaging(uint32_t width, uint32_t height, uint32_t mips, uint32_t format)
{
    if (m_texture) {
        VM_ASSERT_FAILED("m_texture == 0") << "texture allready created";
        return false;
    }
    Platform::Device* device = GetGPUDevice();
    Platform::Texture2DDesc desc = SingleSampledDesc(width, height, mips, format);
    desc.usage = Platform::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = Platform::CpuAccess::Read | Platform::CpuAccess::Write;
    desc.miscFlags = 0;
    Platform::Texture* texture = nullptr;
    if (!device || Platform::Failed(device->CreateTexture2D(desc, nullptr, &texture)) || !texture) {
        VM_ASSERT_FAILED("false") << "unable to create texture " << width << "x" << height << ", fmt: " << format;
        return false;
    }
    m_texture = texture;
    m_desc = m_texture->GetDesc2D();
    SetName(std::u16string());
    return true;
}

bool Texture::CreateFromTexture2D(Platform::Texture* texture)
{
    if (m_texture) {
        VM_ASSERT_FAILED("m_texture == 0") << "texture allready created";
        return false;
    }
    m_texture = texture;
    if (m_texture)
        m_desc = m_texture->GetDesc2D();
    return true;
}

bool Texture::Attach(Platform::Texture* texture, Platform::ShaderResourceView* view)
{
    if (m_levelShaderViews.Count() != 0)
        VM_ASSERT_FAILED("m_levelShaderViews.size() == 0");
    if (m_levelRenderTargetViews.Count() != 0)
        VM_ASSERT_FAILED("m_levelRenderTargetViews.size() == 0");
    ReleaseViews();
    Core::SafeRelease(m_texture);
    m_texture = texture;
    if (m_texture)
        m_desc = m_texture->GetDesc2D();
    m_textureView = view;
    return true;
}

bool Texture::CreateMipRenderTargets(uint32_t width, uint32_t height, uint32_t mips, uint32_t format,
                                     uint32_t viewFormat)
{
    if (m_texture) {
        VM_ASSERT_FAILED("m_texture == 0") << "texture already created";
        return false;
    }
    Platform::Texture2DDesc desc = SingleSampledDesc(width, height, mips, format);
    desc.usage = Platform::Usage::Default;
    desc.bindFlags = Platform::BindFlag::ShaderResource | Platform::BindFlag::RenderTarget;
    desc.cpuAccessFlags = 0;
    desc.miscFlags = mips > 1 ? Platform::ResourceMisc::GenerateMips : 0;
    const bool created = CreateFromDesc(desc, nullptr, 0, viewFormat);
    if (!created)
        return false;
    for (uint32_t level = 0; level < m_desc.mipLevels; ++level) {
        Platform::RenderTargetViewDesc viewDesc;
        viewDesc.format = format;
        viewDesc.dimension = Platform::ViewDimension::Texture2D;
        viewDesc.mipSlice = level;
        Platform::RenderTargetView* view = nullptr;
        if (Platform::Failed(GetGPUDevice()->CreateRenderTargetView(m_texture, &viewDesc, &view)) || !view)
            return false;
        Platform::Texture2DDesc levelDesc = m_desc;
        levelDesc.width = std::max<uint32_t>(1, width >> level);
        levelDesc.height = std::max<uint32_t>(1, height >> level);
        auto* target = new RenderTarget();
        target->CreateFromView(view, levelDesc);
        DetachPartFromDevice(target);
        m_levelRenderTargetViews.PushBack(target);
        view->Release();
    }
    return created;
}

bool Texture::CreateShaderViews(uint32_t viewFormat)
{
    bool result;
    Platform::Device* device = ShaderViewsDevice(m_texture, m_textureView, m_desc.bindFlags, result);
    if (!device)
        return result;
    const uint32_t format = viewFormat ? viewFormat : m_desc.format;
    Platform::ShaderResourceViewDesc desc;
    desc.format = format;
    desc.mostDetailedMip = 0;
    desc.mipLevels = m_desc.mipLevels;
    if (m_desc.sampleCount <= 1) {
        desc.dimension = Platform::ViewDimension::Texture2D;
        if (Platform::Failed(device->CreateShaderResourceView(m_texture, &desc, &m_textureView))) {
            m_textureView = nullptr;
            return false;
        }
    } else {
        desc.dimension = Platform::ViewDimension::Texture2DMS;
        if (Platform::Failed(device->CreateShaderResourceView(m_texture, &desc, &m_textureViewMS)))
            m_textureViewMS = nullptr;
    }
    m_viewFormat = format;
    if (m_desc.mipLevels > 1) {
        for (uint32_t level = 0; level < m_desc.mipLevels; ++level)
            m_levelShaderViews.PushBack(nullptr);
        for (uint32_t level = 0; level < m_desc.mipLevels; ++level)
            CreateLevelShaderView(level, viewFormat);
    }
    return true;
}

bool Texture::CreateLevelShaderView(uint32_t level, uint32_t viewFormat)
{
    return D3D11::CreateLevelShaderView(m_texture, m_desc.bindFlags, m_desc.mipLevels, m_desc.format,
                                        Platform::ViewDimension::Texture2D, m_levelShaderViews, level, viewFormat);
}

bool Texture::CreateUAV(uint32_t format)
{
    if (!m_texture)
        return false;
    if (m_unorderedAccessView) {
        VM_ASSERT_FAILED("m_unorderedAccessView == 0") << "uav already created";
        return false;
    }
    if (!(m_desc.bindFlags & Platform::BindFlag::UnorderedAccess))
        return true;
    Platform::Device* device = GetGPUDevice();
    if (!device)
        return false;
    uint32_t viewFormat = format ? format : m_desc.format;
    // Compute shaders write BC1 blocks as pairs of 32-bit words.
    if (viewFormat == kFormatBC1Unorm)
        viewFormat = kFormatR32G32Uint;
    Platform::UnorderedAccessViewDesc desc;
    desc.format = viewFormat;
    desc.dimension = Platform::ViewDimension::Texture2D;
    desc.mipSlice = 0;
    if (Platform::Failed(device->CreateUnorderedAccessView(m_texture, &desc, &m_unorderedAccessView)) ||
        !m_unorderedAccessView) {
        m_unorderedAccessView = nullptr;
        return false;
    }
    m_uavFormat = viewFormat;
    if (m_desc.mipLevels < 2)
        return true;
    for (uint32_t level = 0; level < m_desc.mipLevels; ++level)
        m_levelUnorderedAccessViews.PushBack(nullptr);
    for (uint32_t level = 1; level < m_desc.mipLevels; ++level) {
        desc.mipSlice = level;
        Platform::UnorderedAccessView* view = nullptr;
        if (Platform::Failed(device->CreateUnorderedAccessView(m_texture, &desc, &view)) || !view)
            return false;
        m_levelUnorderedAccessViews[level] = view;
    }
    return true;
}

bool Texture::ClearUAV(uint32_t value)
{
    Platform::ImmediateContext* context = GetGPUContext();
    if (!m_unorderedAccessView || !context)
        return false;
    const uint32_t values[4] = {value, value, value, value};
    context->ClearUnorderedAccessViewUint(m_unorderedAccessView, values);
    return true;
}

bool Texture::Lock(uint32_t subresource, MappedRegion* out, const void* /*ignored*/, bool wait)
{
    if (!m_texture) {
        VM_ASSERT_FAILED("false") << "Texture.Lock: invalid texture";
        return false;
    }
    Platform::ImmediateContext* context = GetGPUContextFor("Texture", "Lock");
    if (!context)
        return false;
    const Platform::MapType type = WriteMapType(m_desc.usage);
    Platform::MappedSubresource mapped;
    if (MapWithData(context, m_texture, subresource, type, wait ? 0 : Platform::MapFlag::DoNotWait, &mapped)) {
        if (out)
            *out = MappedRegion{mapped.data, mapped.rowPitch};
        return true;
    }
    if (wait)
        VM_ASSERT_FAILED("false") << "Texture.Lock: lock failed";
    return false;
}

bool Texture::LockRead(uint32_t subresource, MappedRegion* out, bool wait)
{
    if (!m_texture) {
        VM_ASSERT_FAILED("false") << "Texture.Lock: invalid texture";
        return false;
    }
    Platform::ImmediateContext* context = GetGPUContextFor("Texture", "LockRead");
    if (!context)
        return false;
    Platform::MappedSubresource mapped;
    if (MapWithData(context, m_texture, subresource, Platform::MapType::Read, wait ? 0 : Platform::MapFlag::DoNotWait,
                    &mapped)) {
        if (out)
            *out = MappedRegion{mapped.data, mapped.rowPitch};
        return true;
    }
    return false;
}

bool Texture::Unlock(uint32_t subresource)
{
    if (!m_texture) {
        VM_ASSERT_FAILED("false") << "Texture.Unlock: invalid texture";
        return false;
    }
    Platform::ImmediateContext* context = GetGPUContextFor("Texture", "Unlock");
    if (!context)
        return false;
    context->Unmap(m_texture, subresource);
    return true;
}

void Texture::GenerateMipMaps(uint32_t maxLevels)
{
    if (m_desc.mipLevels >= 2 || m_desc.width <= 4 || m_desc.height <= 4)
        return;
    if (m_unorderedAccessView) {
        VM_WARNING << "GenerateMipMaps: can't generate mips for textures with UAVs.";
        return;
    }
    const uint32_t format = m_desc.format;
    if ((format >= 70 && format <= 84) || (format >= 94 && format <= 99))  // block-compressed
        return;
    if (!m_generateMipMaps)
        m_generateMipMaps = new D3D11::GenerateMipMaps();
    if (!m_generateMipMaps->GetShader())
        return;
    // The chain ends once both sides are at most 4.
    uint32_t levels = 1;
    for (uint32_t w = m_desc.width, h = m_desc.height; w > 4 || h > 4; w /= 2, h /= 2)
        ++levels;
    Platform::Texture2DDesc desc = m_desc;
    desc.mipLevels = std::min(levels, maxLevels);
    desc.usage = Platform::Usage::Default;
    desc.bindFlags = Platform::BindFlag::ShaderResource;
    desc.cpuAccessFlags = 0;
    desc.miscFlags = 0;
    auto* chain = new Texture();
    if (!chain->CreateFromDesc(desc, nullptr, 0, 0) || !m_generateMipMaps->GenerateMips(chain, this)) {
        chain->Release();
        return;
    }
    Platform::Texture* texture = chain->GetTexture();
    texture->AddRef();
    chain->Release();
    Core::SafeRelease(m_textureView);
    Core::SafeRelease(m_textureViewMS);
    ReleaseAll(m_levelShaderViews);
    Core::SafeRelease(m_texture);
    m_texture = texture;
    m_desc = m_texture->GetDesc2D();
    CreateShaderViews(m_desc.format);
}

Texture* Texture::GenerateThumbnail(uint32_t width, uint32_t height)
{
    if (!m_generateMipMaps)
        m_generateMipMaps = new D3D11::GenerateMipMaps();
    return m_generateMipMaps->GenerateThumbnail(this, width, height);
}

} // namespace Vellamorph::D3D11
