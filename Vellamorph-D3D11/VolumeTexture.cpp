#include "Vellamorph-D3D11/VolumeTexture.h"

#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/Texture.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/ContextAccess.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/ResourceRelease.h"
#include "Vellamorph-D3D11/FormatSizes.h"
#include "Vellamorph-D3D11/LevelShaderViews.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/TextureParts.h"
#include "Vellamorph-D3D11/Texture.h"

#include <algorithm>
#include <vector>

namespace Vellamorph::D3D11 {

namespace {
// Typeless formats are written through integer views of the same texel size.
uint32_t VolumeUAVFormat(uint32_t format)
{
    switch (format) {
    case 23:  // R10G10B10A2_TYPELESS
    case 27:  // R8G8B8A8_TYPELESS
    case 33:  // R16G16_TYPELESS
    case 39:  // R32_TYPELESS
        return 42;  // R32_UINT
    case 9:  // R16G16B16A16_TYPELESS
        return 17;  // R32G32_UINT
    default:
        return format;
    }
}

// The size and format of a volume; usage and bindings are the caller's.
Platform::Texture3DDesc VolumeDesc(uint32_t width, uint32_t height, uint32_t depth, uint32_t mips, uint32_t format)
{
    Platform::Texture3DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depth = depth;
    desc.mipLevels = mips;
    desc.format = format;
    return desc;
}
} // namespace

VolumeTexture::VolumeTexture() = default;

VolumeTexture::~VolumeTexture()
{
    ReleaseAll(m_levelShaderViews);
    ReleaseAll(m_levelUnorderedAccessViews);
    ReleaseAll(m_levelRenderTargets);
    Core::SafeRelease(m_unorderedAccessView);
    Core::SafeRelease(m_typedUnorderedAccessView);
    Core::SafeRelease(m_textureView);
    Core::SafeRelease(m_renderTargetView);
    Core::SafeRelease(m_renderTarget);
    ReleaseLast(m_texture, "Texture.MemoryLeak");
}

uint64_t VolumeTexture::GetMemoryUsage()
{
    return uint64_t(m_desc.width) * m_desc.height * m_desc.depth * GetBytesPerTexel(m_desc.format);
}

bool VolumeTexture::RefuseWhenCreated() const
{
    if (m_texture) {
        VM_ASSERT_FAILED("m_texture == 0") << "texture allready created";
        return true;
    }
    return false;
}

bool VolumeTexture::CreateFromDesc(const Platform::Texture3DDesc& desc, const void* data, uint32_t pitch,
                                   uint32_t viewFormat)
{
    if (RefuseWhenCreated())
        return false;
    Platform::Device* device = GetGPUDevice();
    // A slice pitch past 32 bits cannot describe the data: refused like any bad description.
    const bool pitchFits = uint64_t(pitch) * desc.height <= UINT32_MAX;
    // The data fills level 0; the device reads one entry per level, so the others are empty.
    std::vector<Platform::SubresourceData> initial;
    if (data) {
        initial.resize(GetMipLevelCount(desc.mipLevels, desc.width, desc.height, desc.depth));
        initial[0] = Platform::SubresourceData{data, pitch, static_cast<uint32_t>(uint64_t(pitch) * desc.height)};
    }
    Platform::Texture* texture = nullptr;
    if (!device || !pitchFits ||
        Platform::Failed(device->CreateTexture3D(desc, data ? initial.data() : nullptr, &texture)) || !texture) {
        VM_ASSERT_FAILED("false") << "unable to create texture " << desc.width << "x" << desc.height << "x"
                                  << desc.depth << ", fmt: " << desc.format;
        return false;
    }
    m_texture = texture;
    m_desc = m_texture->GetDesc3D();
    SetName(std::u16string());
    CreateShaderViews(viewFormat);
    if (m_desc.mipLevels > 1) {
        for (uint32_t level = 0; level < desc.mipLevels; ++level)
            m_levelShaderViews.PushBack(nullptr);
        for (uint32_t level = 0; level < desc.mipLevels; ++level)
            CreateLevelShaderView(level, viewFormat);
    }
    return true;
}

bool VolumeTexture::Create(uint32_t width, uint32_t height, uint32_t depth, uint32_t mips, uint32_t format,
                           const void* data, uint32_t pitch, uint32_t viewFormat, bool unorderedAccess)
{
    if (RefuseWhenCreated())
        return false;
    Platform::Texture3DDesc desc = VolumeDesc(width, height, depth, mips, format);
    desc.miscFlags = 0;
    if (unorderedAccess) {
        desc.usage = Platform::Usage::Default;
        desc.bindFlags = Platform::BindFlag::ShaderResource | Platform::BindFlag::UnorderedAccess;
        desc.cpuAccessFlags = 0;
    } else {
        desc.bindFlags = Platform::BindFlag::ShaderResource;
        if (data && pitch != 0) {
            desc.usage = Platform::Usage::Default;
            desc.cpuAccessFlags = 0;
        } else {
            desc.usage = Platform::Usage::Dynamic;
            desc.cpuAccessFlags = Platform::CpuAccess::Write;
        }
    }
    if (!CreateFromDesc(desc, data, pitch, viewFormat) || !unorderedAccess)
        return m_texture != nullptr;

    Platform::Device* device = GetGPUDevice();
    const uint32_t uavFormat = VolumeUAVFormat(format);
    Platform::UnorderedAccessViewDesc view;
    view.format = uavFormat;
    view.dimension = Platform::ViewDimension::Texture3D;
    view.mipSlice = 0;
    view.firstArraySlice = 0;
    view.arraySize = depth;
    if (Platform::Failed(device->CreateUnorderedAccessView(m_texture, &view, &m_unorderedAccessView)))
        m_unorderedAccessView = nullptr;
    uint32_t levelFormat = uavFormat;
    if (uavFormat != format) {
        Platform::UnorderedAccessViewDesc typed = view;
        typed.format = viewFormat;
        if (Platform::Failed(device->CreateUnorderedAccessView(m_texture, &typed, &m_typedUnorderedAccessView)))
            m_typedUnorderedAccessView = nullptr;
        levelFormat = viewFormat;
    }
    for (uint32_t level = 0; level < mips; ++level) {
        Platform::UnorderedAccessViewDesc levelView;
        levelView.format = levelFormat;
        levelView.dimension = Platform::ViewDimension::Texture3D;
        levelView.mipSlice = level;
        levelView.firstArraySlice = 0;
        levelView.arraySize = std::max<uint32_t>(1, depth >> level);  // deep levels keep one slice
        Platform::UnorderedAccessView* uav = nullptr;
        if (Platform::Failed(device->CreateUnorderedAccessView(m_texture, &levelView, &uav)) || !uav) {
            VM_ASSERT_FAILED("0");
            continue;
        }
        m_levelUnorderedAccessViews.PushBack(uav);
    }
    return true;
}

bool VolumeTexture::CreateRenderTarget(uint32_t width, uint32_t height, uint32_t depth, uint32_t mips,
                                       uint32_t format, uint32_t viewFormat)
{
    if (RefuseWhenCreated())
        return false;
    Platform::Texture3DDesc desc = VolumeDesc(width, height, depth, mips, format);
    desc.usage = Platform::Usage::Default;
    desc.bindFlags = Platform::BindFlag::ShaderResource | Platform::BindFlag::RenderTarget;
    desc.cpuAccessFlags = 0;
    desc.miscFlags = 0;
    if (!CreateFromDesc(desc, nullptr, 0, viewFormat))
        return false;
    Platform::Device* device = GetGPUDevice();
    if (Platform::Failed(device->CreateRenderTargetView(m_texture, nullptr, &m_renderTargetView)) ||
        !m_renderTargetView) {
        m_renderTargetView = nullptr;
        return false;
    }
    m_renderTargetViewDesc = m_renderTargetView->GetDesc();
    m_renderTarget = new RenderTarget();
    m_renderTarget->CreateFromVolumeView(m_renderTargetView, desc);
    DetachPartFromDevice(m_renderTarget);
    if (m_desc.mipLevels > 1) {
        for (uint32_t level = 0; level < m_desc.mipLevels; ++level) {
            Platform::RenderTargetViewDesc viewDesc;
            viewDesc.format = format;
            viewDesc.dimension = Platform::ViewDimension::Texture3D;
            viewDesc.mipSlice = level;
            viewDesc.firstArraySlice = 0;
            viewDesc.arraySize = Platform::kAll;
            Platform::RenderTargetView* view = nullptr;
            if (Platform::Failed(device->CreateRenderTargetView(m_texture, &viewDesc, &view)) || !view)
                return false;
            auto* target = new RenderTarget();
            target->CreateFromVolumeView(view, m_desc);
            RemoveDeviceListener(target);
            m_levelRenderTargets.PushBack(target);
            view->Release();
        }
    }
    return true;
}

bool VolumeTexture::CreateStaging(uint32_t width, uint32_t height, uint32_t depth, uint32_t mips, uint32_t format)
{
    if (RefuseWhenCreated())
        return false;
    Platform::Texture3DDesc desc = VolumeDesc(width, height, depth, mips, format);
    desc.usage = Platform::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = Platform::CpuAccess::Read | Platform::CpuAccess::Write;
    desc.miscFlags = 0;
    return CreateFromDesc(desc, nullptr, 0, format);
}

bool VolumeTexture::CreateShaderViews(uint32_t viewFormat)
{
    bool result;
    Platform::Device* device = ShaderViewsDevice(m_texture, m_textureView, m_desc.bindFlags, result);
    if (!device)
        return result;
    Platform::ShaderResourceViewDesc desc;
    desc.format = viewFormat ? viewFormat : m_desc.format;
    desc.dimension = Platform::ViewDimension::Texture3D;
    desc.mostDetailedMip = 0;
    desc.mipLevels = m_desc.mipLevels;
    if (Platform::Failed(device->CreateShaderResourceView(m_texture, &desc, &m_textureView)) || !m_textureView) {
        m_textureView = nullptr;
        return false;
    }
    return true;
}

bool VolumeTexture::CreateLevelShaderView(uint32_t level, uint32_t viewFormat)
{
    return D3D11::CreateLevelShaderView(m_texture, m_desc.bindFlags, m_desc.mipLevels, m_desc.format,
                                        Platform::ViewDimension::Texture3D, m_levelShaderViews, level, viewFormat);
}

void VolumeTexture::ClearUInt(uint32_t value)
{
    Platform::ImmediateContext* context = GetGPUContext();
    if (!context)
        return;
    if (m_unorderedAccessView) {
        const uint32_t values[4] = {value, value, value, value};
        context->ClearUnorderedAccessViewUint(
            m_typedUnorderedAccessView ? m_typedUnorderedAccessView : m_unorderedAccessView, values);
    } else if (m_renderTarget) {
        m_renderTarget->Clear(value);
    }
}

void VolumeTexture::ClearFloat(float value)
{
    Platform::ImmediateContext* context = GetGPUContext();
    if (!context)
        return;
    const float values[4] = {value, value, value, value};
    if (m_unorderedAccessView) {
        context->ClearUnorderedAccessViewFloat(
            m_typedUnorderedAccessView ? m_typedUnorderedAccessView : m_unorderedAccessView, values);
    } else if (m_renderTarget && m_renderTarget->GetView()) {
        context->ClearRenderTargetView(m_renderTarget->GetView(), values);
    }
}

bool VolumeTexture::Lock(MappedBox* out)
{
    if (!m_texture) {
        VM_ASSERT_FAILED("false") << "Texture.Lock: invalid texture";
        return false;
    }
    Platform::ImmediateContext* context = GetGPUContextFor("VolumeTexture", "Lock");
    if (!context)
        return false;
    const Platform::MapType type = WriteMapType(m_desc.usage);
    Platform::MappedSubresource mapped;
    if (MapWithData(context, m_texture, 0, type, 0, &mapped)) {
        if (out)
            *out = MappedBox{mapped.data, mapped.rowPitch, mapped.depthPitch};
        return true;
    }
    VM_ASSERT_FAILED("false") << "Texture.Lock: lock failed";
    return false;
}

bool VolumeTexture::LockRead(MappedBox* out, bool wait)
{
    if (!m_texture) {
        VM_ASSERT_FAILED("false") << "Texture.Lock: invalid texture";
        return false;
    }
    Platform::ImmediateContext* context = GetGPUContextFor("VolumeTexture", "LockRead");
    if (!context)
        return false;
    Platform::MappedSubresource mapped;
    const Platform::Result r =
        context->Map(m_texture, 0, Platform::MapType::Read, wait ? 0 : Platform::MapFlag::DoNotWait, &mapped);
    if (Platform::Failed(r))
        return false;
    if (!mapped.data) {
        context->Unmap(m_texture, 0);
        VM_ASSERT_FAILED("false") << "Texture.Lock: lock failed";
        return false;
    }
    if (out)
        *out = MappedBox{mapped.data, mapped.rowPitch, mapped.depthPitch};
    return true;
}

bool VolumeTexture::Unlock()
{
    if (!m_texture) {
        VM_ASSERT_FAILED("false") << "Texture.Unlock: invalid texture";
        return false;
    }
    if (Platform::ImmediateContext* context = GetGPUContext())
        context->Unmap(m_texture, 0);
    return true;
}

} // namespace Vellamorph::D3D11
