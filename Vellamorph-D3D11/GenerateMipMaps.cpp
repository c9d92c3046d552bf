#include "Vellamorph-D3D11/GenerateMipMaps.h"

#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/PipelineContext.h"
#include "Platform/GPU/Texture.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/DeviceAccess.h"
#include "Vellamorph-D3D11/EmbeddedEffects.h"
#include "Vellamorph-D3D11/GPUTimer.h"
#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/RenderDevice.h"
#include "Vellamorph-D3D11/RenderTargetCache.h"
#include "Vellamorph-D3D11/Shader.h"
#include "Vellamorph-D3D11/ShaderParam.h"
#include "Vellamorph-D3D11/Texture.h"

#include <algorithm>

namespace Vellamorph::D3D11 {

namespace {

constexpr const char* kEffectName = "GenerateMipsShader";
constexpr const char* kTechnique = "GenerateMipBoxFilter";
constexpr uint32_t kCompileFlags = 0xA000;
constexpr uint32_t kFormatBGRA8 = 87;
constexpr uint32_t kFirstUnwritableFormat = 70;  // BC1_TYPELESS
constexpr uint32_t kLastUnwritableFormat = 99;   // BC7_UNORM_SRGB
constexpr uint32_t kTimerLevel = 1;

Shader* s_sharedShader = nullptr;

RenderTargetCache* Cache()
{
    RenderDevice* device = RenderDevice::GetInstance();
    return device ? device->GetRenderTargetCache() : nullptr;
}

GPUTimer* Timer()
{
    RenderDevice* device = RenderDevice::GetInstance();
    return device ? device->GetGPUTimer() : nullptr;
}

Platform::Box Region(uint32_t w, uint32_t h) { return Platform::Box{0, 0, 0, w, h, 1}; }

} // namespace

GenerateMipMaps::GenerateMipMaps()
{
    AddDeviceListener(this);
    if (s_sharedShader) {
        s_sharedShader->AddRef();
    } else {
        // The text goes without its terminating zero: the preprocessor would read it as a token.
        // A failed compilation stays shared: the operations then find no technique.
        s_sharedShader = new Shader();
        if (s_sharedShader->Preprocess(kEffectName, GetGenerateMipsEffectSource(), GetGenerateMipsEffectLength() - 1,
                                       nullptr, nullptr)) {
            const std::string& text = s_sharedShader->GetPreprocessedSource();
            s_sharedShader->Create(kEffectName, text.data(), uint32_t(text.size()), kCompileFlags);
        }
    }
    m_shader = s_sharedShader;
}

GenerateMipMaps::~GenerateMipMaps()
{
    RemoveDeviceListener(this);
    if (m_shader && m_shader->Release() == 0)
        s_sharedShader = nullptr;
    m_shader = nullptr;
}

bool GenerateMipMaps::HasSharedShader() { return s_sharedShader != nullptr; }

void GenerateMipMaps::Dispatch(uint32_t w, uint32_t h)
{
    ImmediateDeviceContext* context = ImmediateDeviceContext::GetInstance();
    const uint32_t passes = m_shader->Begin();
    for (uint32_t pass = 0; pass < passes; ++pass) {
        m_shader->ApplyPass(pass);
        if (context)
            context->GetPipeline()->Dispatch((w + 7) / 8, (h + 7) / 8, 1);
        m_shader->UnbindComputeResources();
    }
    m_shader->End();
}

bool GenerateMipMaps::GenerateMips(Texture* destination, Texture* source)
{
    if (!m_shader || !destination || !source || source->GetWidth() < 4 || source->GetHeight() < 4 ||
        (source->GetFormat() >= kFirstUnwritableFormat && source->GetFormat() <= kLastUnwritableFormat))
        return false;
    Platform::ImmediateContext* context = GetGPUContext();
    if (!context || !ImmediateDeviceContext::GetInstance()) {
        VM_WARNING << "GenerateMipMaps::GenerateMips failed: the D3D11 DeviceContext is not available yet.";
        return false;
    }
    ShaderTechnique* technique = m_shader->GetTechnique(kTechnique);
    RenderTargetCache* cache = Cache();
    if (!technique || !cache)
        return false;
    ShaderParam* srcTexture = m_shader->GetParam("SRCTEXTURE");
    ShaderParam* dstTexture = m_shader->GetParam("RWDSTTEXTURE");
    ShaderParam* dstSize = m_shader->GetParam("DSTSIZE");
    ShaderParam* srcSize = m_shader->GetParam("SRCSIZE");
    m_shader->SetTechnique(technique);
    float size[2] = {float(source->GetWidth()), float(source->GetHeight())};
    if (srcSize)
        srcSize->SetFloat2(size);
    uint32_t w = std::max<uint32_t>(1, source->GetWidth() / 2);
    uint32_t h = std::max<uint32_t>(1, source->GetHeight() / 2);

    GPUTimer* timer = Timer();
    if (timer)
        timer->BeginTag("GenerateMips", this, kTimerLevel);
    const uint32_t format = source->GetFormat();
    Texture* a = cache->LockTexture(__FILE__, __LINE__, "GenerateMips", w, h, format, format, 1, true, 0);
    Texture* b = cache->LockTexture(__FILE__, __LINE__, "GenerateMips", w, h, format, format, 1, true, 0);
    const bool locked = a && b;
    if (locked) {
        context->CopySubresourceRegion(destination->GetTexture(), 0, 0, 0, 0, source->GetTexture(), 0, nullptr);
        for (uint32_t level = 1; level < destination->GetMipLevels(); ++level) {
            if (srcTexture)
                srcTexture->SetTexture(level == 1 ? source : a);
            if (dstTexture)
                dstTexture->SetUnorderedAccessView(b->GetUAV());
            if (dstSize)
                dstSize->SetUInt2(w, h);
            Dispatch(w, h);
            size[0] = float(w);
            size[1] = float(h);
            if (srcSize)
                srcSize->SetFloat2(size);
            const Platform::Box box = Region(w, h);
            context->CopySubresourceRegion(destination->GetTexture(), level, 0, 0, 0, b->GetTexture(), 0, &box);
            w = std::max<uint32_t>(1, w / 2);
            h = std::max<uint32_t>(1, h / 2);
            std::swap(a, b);
        }
    }
    if (a)
        cache->UnlockCacheEntry(cache->m_textures, a);
    if (b)
        cache->UnlockCacheEntry(cache->m_textures, b);
    if (timer)
        timer->EndTag(__FILE__, __LINE__, "GenerateMips", kTimerLevel);
    return locked;
}

Texture* GenerateMipMaps::GenerateThumbnail(Texture* source, uint32_t width, uint32_t height)
{
    if (!m_shader || !source)
        return nullptr;
    Platform::ImmediateContext* context = GetGPUContext();
    if (!context || !ImmediateDeviceContext::GetInstance()) {
        VM_WARNING << "GenerateMipMaps::GenerateThumbnail failed: the D3D11 DeviceContext is not available yet.";
        return nullptr;
    }
    Platform::Texture2DDesc desc = source->GetDesc();
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.format = kFormatBGRA8;
    desc.usage = Platform::Usage::Default;
    desc.bindFlags = Platform::BindFlag::ShaderResource;
    desc.cpuAccessFlags = 0;
    desc.miscFlags = 0;

    ShaderTechnique* technique = m_shader->GetTechnique(kTechnique);
    ShaderParam* srcTexture = m_shader->GetParam("SRCTEXTURE");
    ShaderParam* dstTexture = m_shader->GetParam("RWDSTTEXTURE");
    ShaderParam* dstSize = m_shader->GetParam("DSTSIZE");
    ShaderParam* srcSize = m_shader->GetParam("SRCSIZE");
    RenderTargetCache* cache = Cache();
    if (!technique || !srcTexture || !dstTexture || !cache)
        return nullptr;
    // The kernel writes the thumbnail through a typed view: a device that cannot store that
    // format would leave the copy undefined, so it is refused before anything is written.
    uint32_t support = 0;
    Platform::Device* device = GetGPUDevice();
    if (!device || Platform::Failed(device->CheckFormatSupport(kFormatBGRA8, &support)) ||
        !(support & Platform::FormatSupport::TypedUnorderedAccessView)) {
        VM_WARNING << "GenerateMipMaps::GenerateThumbnail failed: the device cannot write format " << kFormatBGRA8
                   << " through an unordered-access view.";
        return nullptr;
    }
    Texture* target =
        cache->LockTexture(__FILE__, __LINE__, "GenerateThumbnail", width, height, kFormatBGRA8, kFormatBGRA8, 1, true, 0);
    if (!target)
        return nullptr;
    m_shader->SetTechnique(technique);
    srcTexture->SetTexture(source);
    dstTexture->SetUnorderedAccessView(target->GetUAV());
    const float size[2] = {float(source->GetWidth()), float(source->GetHeight())};
    if (srcSize)
        srcSize->SetFloat2(size);
    if (dstSize)
        dstSize->SetUInt2(width, height);
    Dispatch(width, height);

    auto* thumbnail = new Texture();
    if (thumbnail->CreateFromDesc(desc, nullptr, 0, 0)) {
        const Platform::Box box = Region(width, height);
        context->CopySubresourceRegion(thumbnail->GetTexture(), 0, 0, 0, 0, target->GetTexture(), 0, &box);
    } else {
        Core::SafeRelease(thumbnail);
    }
    cache->Unlock(target);
    return thumbnail;
}

} // namespace Vellamorph::D3D11
