#include "Vellamorph-D3D11/TextureArray.h"

#include "Platform/GPU/DepthStencilView.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/Texture.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/DepthStencil.h"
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
constexpr uint32_t kFormatR32Typeless = 39;
constexpr uint32_t kFormatD32Float = 40;
constexpr uint32_t kFormatR32Float = 41;

// Typeless formats are written through integer views of the same texel size.
uint32_t ArrayUAVFormat(uint32_t format)
{
    switch (format) {
    case 27:  // R8G8B8A8_TYPELESS
    case 39:  // R32_TYPELESS
        return 42;  // R32_UINT
    case 9:  // R16G16B16A16_TYPELESS
        return 17;  // R32G32_UINT
    case 53:  // R16_TYPELESS
        return 57;  // R16_UINT
    default:
        return format;
    }
}
} // namespace

TextureArray::TextureArray() = default;

TextureArray::~TextureArray()
{
    ReleaseAll(m_sliceDepthStencils);
    ReleaseAll(m_sliceRenderTargets);
    ReleaseAll(m_levelRenderTargets);
    ReleaseAll(m_levelUnorderedAccessViews);
    ReleaseAll(m_levelShaderViews);
    ReleaseAll(m_levelArrayViews);
    Core::SafeRelease(m_textureView);
    Core::SafeRelease(m_arrayView);
    Core::SafeRelease(m_renderTargetView);
    Core::SafeRelease(m_depthStencilView);
    Core::SafeRelease(m_unorderedAccessView);
    Core::SafeRelease(m_renderTarget);
    Core::SafeRelease(m_depthStencil);
    ReleaseLast(m_texture, "Texture.MemoryLeak");
}

uint64_t TextureArray::GetMemoryUsage()
{
    return uint64_t(m_desc.width) * m_desc.height * m_desc.arraySize * std::max<uint32_t>(1, m_desc.sampleCount) *
           GetBytesPerTexel(m_desc.format);
}

bool TextureArray::CreateTexture(const Platform::Texture2DDesc& desc, const void* const* slices, const void* shared,
                                 uint32_t pitch, uint32_t viewFormat)
{
    if (m_texture) {
        VM_ASSERT_FAILED("m_texture == 0") << "texture allready created";
        return false;
    }
    if (desc.arraySize == 0)
        VM_ASSERT_FAILED("desc.ArraySize > 0");
    const bool hasData = slices || shared;
    // The data fills level 0 of each slice; the device reads one entry per subresource (the
    // levels of slice 0, then of slice 1, ...), so the deeper levels are given as empty.
    const uint64_t slicePitch = uint64_t(pitch) * desc.height;
    const uint32_t levels = GetMipLevelCount(desc.mipLevels, desc.width, desc.height, 1);
    // More subresources than any texture can have are refused before anything is allocated.
    const bool acceptable =
        !hasData || (slicePitch <= UINT32_MAX && uint64_t(levels) * desc.arraySize <= 2048u * 16u);
    std::vector<Platform::SubresourceData> initial;
    if (hasData && acceptable) {
        initial.resize(size_t(levels) * std::max<uint32_t>(1, desc.arraySize));
        for (uint32_t i = 0; i < desc.arraySize; ++i) {
            Platform::SubresourceData& entry = initial[size_t(i) * levels];
            entry.sysMem = slices ? slices[i] : shared;
            entry.rowPitch = pitch;
            entry.slicePitch = static_cast<uint32_t>(slicePitch);
        }
    }
    Platform::Device* device = GetGPUDevice();
    Platform::Texture* texture = nullptr;
    if (!device || !acceptable ||
        Platform::Failed(device->CreateTexture2D(desc, hasData ? initial.data() : nullptr, &texture)) || !texture) {
        VM_ASSERT_FAILED("false") << "unable to create texture " << desc.width << "x" << desc.height
                                  << ", fmt: " << desc.format;
        return false;
    }
    m_texture = texture;
    m_desc = m_texture->GetDesc2D();
    CreateShaderViews(viewFormat);
    return true;
}

bool TextureArray::CreateFromDesc(const Platform::Texture2DDesc& desc, const void* data, uint32_t pitch,
                                  uint32_t viewFormat)
{
    return CreateTexture(desc, nullptr, data, pitch, viewFormat);
}

bool TextureArray::CreateFromSlices(const Platform::Texture2DDesc& desc, const void* const* slices, uint32_t pitch,
                                    uint32_t viewFormat)
{
    return CreateTexture(desc, slices, nullptr, pitch, viewFormat);
}

bool TextureArray::Create(uint32_t width, uint32_t height, uint32_t arraySize, uint32_t mips, uint32_t format,
                          uint32_t viewFormat, bool cube, bool unorderedAccess)
{
    if (m_texture) {
        VM_ASSERT_FAILED("m_texture == 0") << "texture allready created";
        return false;
    }
    Platform::Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = mips;
    desc.arraySize = arraySize;
    desc.format = format;
    desc.sampleCount = 1;
    desc.sampleQuality = 0;
    desc.usage = Platform::Usage::Default;
    desc.bindFlags = Platform::BindFlag::ShaderResource |
                     (unorderedAccess ? Platform::BindFlag::UnorderedAccess : Platform::BindFlag::RenderTarget);
    desc.cpuAccessFlags = 0;
    desc.miscFlags = cube ? Platform::ResourceMisc::TextureCube : 0;
    if (!CreateFromDesc(desc, nullptr, 0, viewFormat))
        return false;
    Platform::Device* device = GetGPUDevice();

    if (unorderedAccess) {
        Platform::UnorderedAccessViewDesc view;
        view.format = ArrayUAVFormat(format);
        view.dimension = Platform::ViewDimension::Texture2DArray;
        view.mipSlice = 0;
        view.firstArraySlice = 0;
        view.arraySize = arraySize;
        if (Platform::Failed(device->CreateUnorderedAccessView(m_texture, &view, &m_unorderedAccessView)))
            m_unorderedAccessView = nullptr;
        for (uint32_t level = 0; level < mips; ++level) {
            view.mipSlice = level;
            Platform::UnorderedAccessView* uav = nullptr;
            if (Platform::Failed(device->CreateUnorderedAccessView(m_texture, &view, &uav)) || !uav) {
                VM_ASSERT_FAILED("0");
                continue;
            }
            m_levelUnorderedAccessViews.PushBack(uav);
        }
        return true;
    }

    m_renderTargetViewDesc = Platform::RenderTargetViewDesc{};
    m_renderTargetViewDesc.format = format;
    m_renderTargetViewDesc.dimension = Platform::ViewDimension::Texture2DArray;
    m_renderTargetViewDesc.mipSlice = 0;
    m_renderTargetViewDesc.firstArraySlice = 0;
    m_renderTargetViewDesc.arraySize = arraySize;
    if (Platform::Failed(device->CreateRenderTargetView(m_texture, &m_renderTargetViewDesc, &m_renderTargetView)) ||
        !m_renderTargetView) {
        m_renderTargetView = nullptr;
        return false;
    }
    m_renderTargetViewDesc = m_renderTargetView->GetDesc();
    m_renderTarget = new RenderTarget();
    // Removed before it wraps the view, so the texture it makes stays in the listener set.
    RemoveDeviceListener(m_renderTarget);
    m_renderTarget->CreateFromView(m_renderTargetView, desc);

    for (uint32_t slice = 0; slice < arraySize; ++slice) {
        Platform::RenderTargetViewDesc viewDesc;
        viewDesc.format = format;
        viewDesc.dimension = Platform::ViewDimension::Texture2DArray;
        viewDesc.mipSlice = 0;
        viewDesc.firstArraySlice = slice;
        viewDesc.arraySize = 1;
        Platform::RenderTargetView* view = nullptr;
        if (Platform::Failed(device->CreateRenderTargetView(m_texture, &viewDesc, &view)) || !view)
            return false;
        auto* target = new RenderTarget();
        target->CreateFromView(view, desc);
        DetachPartFromDevice(target);
        view->Release();
        m_sliceRenderTargets.PushBack(target);
    }

    if (m_desc.mipLevels > 1) {
        for (uint32_t level = 0; level < m_desc.mipLevels; ++level) {
            Platform::RenderTargetViewDesc viewDesc;
            viewDesc.format = format;
            viewDesc.dimension = Platform::ViewDimension::Texture2DArray;
            viewDesc.mipSlice = level;
            viewDesc.firstArraySlice = 0;
            viewDesc.arraySize = arraySize;
            Platform::RenderTargetView* view = nullptr;
            if (Platform::Failed(device->CreateRenderTargetView(m_texture, &viewDesc, &view)) || !view)
                return false;
            Platform::Texture2DDesc levelDesc = m_desc;
            // Deep levels of a non-square array keep at least one texel.
            levelDesc.width = std::max<uint32_t>(1, m_desc.width >> level);
            levelDesc.height = std::max<uint32_t>(1, m_desc.height >> level);
            auto* target = new RenderTarget();
            target->CreateFromView(view, levelDesc);
            DetachPartFromDevice(target);
            m_levelRenderTargets.PushBack(target);
            view->Release();
        }
    }
    return true;
}

bool TextureArray::CreateDepth(uint32_t width, uint32_t height, uint32_t arraySize, bool cube)
{
    if (m_texture) {
        VM_ASSERT_FAILED("m_texture == 0") << "texture allready created";
        return false;
    }
    Platform::Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.arraySize = arraySize;
    desc.format = kFormatR32Typeless;
    desc.sampleCount = 1;
    desc.sampleQuality = 0;
    desc.usage = Platform::Usage::Default;
    desc.bindFlags = Platform::BindFlag::DepthStencil | Platform::BindFlag::ShaderResource;
    desc.cpuAccessFlags = 0;
    desc.miscFlags = cube ? Platform::ResourceMisc::TextureCube : 0;
    if (!CreateFromDesc(desc, nullptr, 0, kFormatR32Float))
        return false;
    Platform::Device* device = GetGPUDevice();

    m_depthStencilViewDesc = Platform::DepthStencilViewDesc{};
    m_depthStencilViewDesc.format = kFormatD32Float;
    m_depthStencilViewDesc.dimension = Platform::ViewDimension::Texture2DArray;
    m_depthStencilViewDesc.flags = 0;
    m_depthStencilViewDesc.mipSlice = 0;
    m_depthStencilViewDesc.firstArraySlice = 0;
    m_depthStencilViewDesc.arraySize = arraySize;
    m_renderTargetViewDesc.format = kFormatD32Float;
    if (Platform::Failed(device->CreateDepthStencilView(m_texture, &m_depthStencilViewDesc, &m_depthStencilView)) ||
        !m_depthStencilView) {
        m_depthStencilView = nullptr;
        return false;
    }
    m_depthStencil = new DepthStencil();
    m_depthStencil->CreateFromView(m_depthStencilView, desc);
    RemoveDeviceListener(m_depthStencil);

    for (uint32_t slice = 0; slice < arraySize; ++slice) {
        Platform::DepthStencilViewDesc viewDesc = m_depthStencilViewDesc;
        viewDesc.firstArraySlice = slice;
        viewDesc.arraySize = 1;
        Platform::DepthStencilView* view = nullptr;
        if (Platform::Failed(device->CreateDepthStencilView(m_texture, &viewDesc, &view)) || !view)
            return false;
        auto* depth = new DepthStencil();
        depth->CreateFromView(view, desc);
        RemoveDeviceListener(depth);
        view->Release();
        m_sliceDepthStencils.PushBack(depth);
    }
    return true;
}

Platform::ShaderResourceViewDesc TextureArray::NaturalViewDesc(uint32_t format, uint32_t firstMip,
                                                               uint32_t mips) const
{
    Platform::ShaderResourceViewDesc desc;
    desc.format = format;
    desc.mostDetailedMip = firstMip;
    desc.mipLevels = mips;
    const bool cube = (m_desc.miscFlags & Platform::ResourceMisc::TextureCube) != 0;
    if (cube && m_desc.sampleCount <= 1) {
        if (m_desc.arraySize > 11) {
            desc.dimension = Platform::ViewDimension::TextureCubeArray;
            desc.firstArraySlice = 0;
            desc.numCubes = m_desc.arraySize / 6;
        } else {
            desc.dimension = Platform::ViewDimension::TextureCube;
        }
        return desc;
    }
    return ArrayViewDesc(format, firstMip, mips);
}

Platform::ShaderResourceViewDesc TextureArray::ArrayViewDesc(uint32_t format, uint32_t firstMip, uint32_t mips) const
{
    Platform::ShaderResourceViewDesc desc;
    desc.format = format;
    desc.mostDetailedMip = firstMip;
    desc.mipLevels = mips;
    desc.dimension = m_desc.sampleCount <= 1 ? Platform::ViewDimension::Texture2DArray
                                             : Platform::ViewDimension::Texture2DMSArray;
    desc.firstArraySlice = 0;
    desc.arraySize = m_desc.arraySize;
    return desc;
}

bool TextureArray::CreateShaderViews(uint32_t viewFormat)
{
    bool result;
    Platform::Device* device = ShaderViewsDevice(m_texture, m_textureView, m_desc.bindFlags, result);
    if (!device)
        return result;
    const uint32_t format = viewFormat ? viewFormat : m_desc.format;
    m_shaderViewDesc = NaturalViewDesc(format, 0, m_desc.mipLevels);
    if (Platform::Succeeded(device->CreateShaderResourceView(m_texture, &m_shaderViewDesc, &m_textureView)) &&
        m_textureView) {
        for (uint32_t level = 0; level < m_desc.mipLevels; ++level)
            CreateLevelViews(level, viewFormat);
    } else {
        m_textureView = nullptr;
    }
    m_shaderViewDesc = ArrayViewDesc(format, 0, m_desc.mipLevels);
    if (Platform::Failed(device->CreateShaderResourceView(m_texture, &m_shaderViewDesc, &m_arrayView)) ||
        !m_arrayView) {
        m_arrayView = nullptr;
        return false;
    }
    return true;
}

bool TextureArray::CreateLevelViews(uint32_t level, uint32_t viewFormat)
{
    if (!m_texture)
        return false;
    if (!(m_desc.bindFlags & Platform::BindFlag::ShaderResource))
        return true;
    Platform::Device* device = GetGPUDevice();
    if (!device)
        return false;
    const uint32_t format = viewFormat ? viewFormat : m_desc.format;
    Platform::ShaderResourceViewDesc natural = NaturalViewDesc(format, level, 1);
    Platform::ShaderResourceView* view = nullptr;
    if (Platform::Succeeded(device->CreateShaderResourceView(m_texture, &natural, &view)) && view)
        m_levelShaderViews.PushBack(view);
    Platform::ShaderResourceViewDesc array = ArrayViewDesc(format, level, 1);
    view = nullptr;
    if (Platform::Failed(device->CreateShaderResourceView(m_texture, &array, &view)) || !view)
        return false;
    m_levelArrayViews.PushBack(view);
    return true;
}

bool TextureArray::ClearUAV()
{
    Platform::ImmediateContext* context = GetGPUContext();
    if (!m_unorderedAccessView || !context)
        return false;
    const uint32_t zero[4] = {0, 0, 0, 0};
    context->ClearUnorderedAccessViewUint(m_unorderedAccessView, zero);
    return true;
}

} // namespace Vellamorph::D3D11
