// The render device's offscreen targets (what the engine renders into and the outputs it is
// converted into), screen capture into CPU memory and image files, and thumbnails.
#include "Vellamorph-D3D11/RenderDevice.h"

#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/Texture.h"
#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-Core/Core/Math/SaveImage.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/PathUtils.h"
#include "Vellamorph-D3D11/DepthStencil.h"
#include "Vellamorph-D3D11/DrawTexturedQuad.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/RenderTargetCache.h"
#include "Vellamorph-D3D11/Texture.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Vellamorph::D3D11 {

namespace {

constexpr uint32_t kFormatR8G8B8A8Unorm = 28;
constexpr uint32_t kFormatR16G16B16A16Float = 10;
constexpr uint32_t kFormatD32Float = 40;

Platform::Texture2DDesc StagingDesc(uint32_t width, uint32_t height, uint32_t format)
{
    Platform::Texture2DDesc desc;
    desc.width = width;
    desc.height = height;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = format;
    desc.sampleCount = 1;
    desc.sampleQuality = 0;
    desc.usage = Platform::Usage::Staging;
    desc.bindFlags = 0;
    desc.cpuAccessFlags = Platform::CpuAccess::Read | Platform::CpuAccess::Write;
    desc.miscFlags = 0;
    return desc;
}

} // namespace

// Temporary and per-frame targets come from the render-target cache and go back to it.
RenderTarget* RenderDevice::LockRenderTarget(uint32_t width, uint32_t height, uint32_t format, uint32_t samples,
                                             const char* caller)
{
    if (!m_renderTargetCache)
        return nullptr;
    return m_renderTargetCache->LockRenderTarget(__FILE__, __LINE__, caller, int32_t(width), int32_t(height), format,
                                                 samples);
}

DepthStencil* RenderDevice::LockDepthStencil(uint32_t width, uint32_t height, uint32_t samples, const char* caller)
{
    if (!m_renderTargetCache)
        return nullptr;
    return m_renderTargetCache->LockDepthStencil(__FILE__, __LINE__, caller, int32_t(width), int32_t(height),
                                                 kFormatD32Float, samples);
}

void RenderDevice::UnlockCacheEntry(RenderTarget* target)
{
    if (target && m_renderTargetCache)
        m_renderTargetCache->Unlock(target);
}

void RenderDevice::UnlockCacheEntry(DepthStencil* depth)
{
    if (depth && m_renderTargetCache)
        m_renderTargetCache->UnlockCacheEntry(m_renderTargetCache->m_depthStencils, depth);
}

void RenderDevice::CreateOffscreenTargets(uint32_t width, uint32_t height) { CreateOffscreenRenderTargets(width, height); }

void RenderDevice::ResizeOffscreenTargets(uint32_t width, uint32_t height)
{
    ResizeOffscreenRenderTargets(width, height);
}

void RenderDevice::CreateOffscreenRenderTargets(uint32_t width, uint32_t height)
{
    if (!m_renderTargetCache) {
        VM_ASSERT_FAILED("m_renderTargetCache");
        return;
    }
    if (!m_offscreenColour)
        m_offscreenColour =
            LockRenderTarget(width, height, kFormatR16G16B16A16Float, 1, "CreateOffscreenRenderTargets");
    if (!m_offscreenDepth)
        m_offscreenDepth = LockDepthStencil(width, height, 1, "CreateOffscreenRenderTargets");
    if (!m_outputSDR)
        m_outputSDR = LockRenderTarget(width, height, kFormatR8G8B8A8Unorm, 1, "CreateOffscreenRenderTargets");
    if (!m_outputHDR && m_swapChainDesc.format == kFormatR16G16B16A16Float)
        m_outputHDR = LockRenderTarget(width, height, kFormatR16G16B16A16Float, 1, "CreateOffscreenRenderTargets");
}

void RenderDevice::ResizeOffscreenRenderTargets(uint32_t width, uint32_t height)
{
    ReleaseAOVTargets();
    auto giveBack = [&](auto*& target) {
        if (target && (target->GetWidth() != width || target->GetHeight() != height)) {
            UnlockCacheEntry(target);
            target = nullptr;
        }
    };
    giveBack(m_offscreenColour);
    giveBack(m_outputHDR);
    giveBack(m_outputSDR);
    const bool created = m_offscreenDepth != nullptr;
    giveBack(m_offscreenDepth);
    if (created)
        CreateOffscreenRenderTargets(width, height);
}

void RenderDevice::GetCaptureLayout(uint32_t format, uint32_t& bytes, uint32_t& channels, uint32_t& bits)
{
    switch (format) {
    case 2:
        bytes = 16, channels = 4, bits = 32;
        break;
    case 10:
        bytes = 8, channels = 4, bits = 16;
        break;
    case 16:
        bytes = 8, channels = 2, bits = 32;
        break;
    case 34:
        bytes = 4, channels = 2, bits = 16;
        break;
    case 41:
        bytes = 4, channels = 1, bits = 32;
        break;
    case 54:
        bytes = 2, channels = 1, bits = 16;
        break;
    default:
        bytes = 4, channels = 4, bits = 8;
        break;
    }
}

void RenderDevice::ResizeOutput(uint32_t width, uint32_t height, uint32_t format)
{
    ReleaseCaptureTextures();
    CreateOffscreenRenderTargets(width, height);
    RenderTarget* sized = m_externalTarget ? m_externalTarget : m_offscreenColour;
    if (!sized)
        return;
    const uint32_t w = sized->GetWidth();
    const uint32_t h = sized->GetHeight();
    m_captureTexture = new Texture();
    if (!m_captureTexture->CreateFromDesc(StagingDesc(w, h, format), nullptr, 0, 0)) {
        Core::SafeRelease(m_captureTexture);
        return;
    }
    uint32_t bytes = 0, channels = 0, bits = 0;
    GetCaptureLayout(format, bytes, channels, bits);
    m_captureSize = uint64_t(w) * h * bytes;
    m_captureBuffer.reset(new (std::nothrow) uint8_t[m_captureSize]());
    if (!m_captureBuffer) {
        VM_WARNING << "ResizeOutput: no memory for a " << w << " x " << h << " capture.";
        m_captureSize = 0;
        Core::SafeRelease(m_captureTexture);
        return;
    }
    m_captureWidth = w;
    m_captureHeight = h;
    m_captureFormat = format;
}

void RenderDevice::ReleaseCaptureTextures()
{
    Core::SafeRelease(m_captureTexture);
    m_captureBuffer.reset();
    m_captureSize = 0;
    m_captureWidth = m_captureHeight = m_captureFormat = 0;
}

bool RenderDevice::CaptureScreenCaptureData(int32_t colourSpace)
{
    if (!m_captureTexture || !m_captureBuffer || (!m_offscreenColour && !m_externalTarget) || !m_context)
        return false;
    if (m_externalTarget) {
        if (m_externalTarget->GetTexture())
            m_context->CopyResource(m_captureTexture->GetTexture(), m_externalTarget->GetTexture()->GetTexture());
    } else {
        RenderTarget* t =
            LockRenderTarget(m_captureWidth, m_captureHeight, m_captureFormat, 1, "CaptureScreenCaptureData");
        if (t) {
            PushRenderTargets(&t, 1, nullptr, false);
            ConvertColourSpace(m_offscreenColour->GetTexture(), workingColourSpace, uint32_t(colourSpace));
            PopRenderTargets();
            m_context->CopyResource(m_captureTexture->GetTexture(), t->GetTexture()->GetTexture());
            UnlockCacheEntry(t);
        }
    }
    MappedRegion mapped;
    if (!m_captureTexture->LockRead(0, &mapped, true) || !mapped.data)
        return true;
    uint32_t bytes = 0, channels = 0, bits = 0;
    GetCaptureLayout(m_captureFormat, bytes, channels, bits);
    const uint64_t rowBytes = uint64_t(m_captureWidth) * bytes;
    for (uint32_t y = 0; y < m_captureHeight; ++y)
        std::memcpy(m_captureBuffer.get() + y * rowBytes, static_cast<const uint8_t*>(mapped.data) + uint64_t(y) * mapped.rowPitch,
                    rowBytes);
    m_captureTexture->Unlock(0);
    return true;
}

bool RenderDevice::SaveScreenCapture(const std::u16string& path, bool keepAlpha, int32_t option)
{
    if (!m_captureTexture || !m_captureBuffer)
        return false;
    const std::u16string extension = Core::GetFileExtensionW(path);
    uint32_t bytes = 0, channels = 0, bits = 0;
    GetCaptureLayout(m_captureFormat, bytes, channels, bits);
    const uint64_t workBytes = 2ull * m_captureWidth * m_captureHeight * bytes;
    std::unique_ptr<uint8_t[]> work(new (std::nothrow) uint8_t[workBytes]);
    if (!work)
        return false;
    return Core::SaveImage(this, path, extension, m_captureBuffer.get(), m_captureWidth, m_captureHeight, nullptr,
                           channels, bits, work.get(), uint32_t(std::min<uint64_t>(workBytes, UINT32_MAX)), keepAlpha,
                           option);
}

void RenderDevice::GetThumbnailScale(uint32_t width, uint32_t height, uint32_t thumbWidth, uint32_t thumbHeight,
                                     float scale[2])
{
    scale[0] = scale[1] = 1.0f;
    if (width == 0 || height == 0 || thumbWidth == 0 || thumbHeight == 0)
        return;
    // The aspect is the thumbnail's own (the requested size clamped to the source), so a
    // clamped thumbnail is not squeezed; integer products keep equal aspects exact.
    const int64_t w = width, h = height;
    const int64_t gx = h * thumbWidth / thumbHeight - w;
    const int64_t gy = w * thumbHeight / thumbWidth - h;
    if (gx < gy)
        scale[0] = float(double(w) / double(gx + w));
    else
        scale[1] = float(double(h) / double(gy + h));
}

bool RenderDevice::CaptureThumbnail(const std::u16string& path, uint32_t maxWidth, uint32_t maxHeight,
                                    RenderTarget* source)
{
    if (!m_offscreenColour || !m_context)
        return false;
    Texture* sourceTexture = m_outputSDR ? m_outputSDR->GetTexture() : nullptr;
    uint32_t w = m_outputSDR ? m_outputSDR->GetWidth() : 0;
    uint32_t h = m_outputSDR ? m_outputSDR->GetHeight() : 0;
    RenderTarget* r = nullptr;
    if (source) {
        w = source->GetWidth();
        h = source->GetHeight();
        r = LockRenderTarget(w, h, kFormatR8G8B8A8Unorm, 1, "CaptureThumbnail");
        if (r && source->GetTexture()) {
            Platform::Texture* from = source->GetTexture()->GetTexture();
            // A single-sample source has nothing to resolve: it is copied.
            if (from->GetSampleCount() > 1)
                m_context->ResolveSubresource(r->GetTexture()->GetTexture(), 0, from, 0, kFormatR8G8B8A8Unorm);
            else
                m_context->CopySubresourceRegion(r->GetTexture()->GetTexture(), 0, 0, 0, 0, from, 0, nullptr);
            sourceTexture = r->GetTexture();
        }
    }
    if (!sourceTexture || w == 0 || h == 0 || maxWidth == 0 || maxHeight == 0) {
        UnlockCacheEntry(r);
        return false;
    }
    const uint32_t tw = std::min(w, maxWidth);
    const uint32_t th = std::min(h, maxHeight);

    auto* staging = new Texture();
    if (!staging->CreateFromDesc(StagingDesc(tw, th, kFormatR8G8B8A8Unorm), nullptr, 0, 0)) {
        staging->Release();
        UnlockCacheEntry(r);
        return false;
    }
    RenderTarget* q = LockRenderTarget(tw, th, kFormatR8G8B8A8Unorm, 1, "CaptureThumbnail");
    if (q) {
        PushRenderTargets(&q, 1, nullptr, false);
        float scale[2];
        GetThumbnailScale(w, h, tw, th, scale);
        const float offset[2] = {0.0f, 0.0f};
        if (m_texturedQuad)
            m_texturedQuad->Render(sourceTexture, scale, offset, 1, Core::Colour(0.0f, 0.0f, 0.0f, 1.0f), false,
                                   false, false);
        PopRenderTargets();
        const Platform::Box box{0, 0, 0, tw, th, 1};
        m_context->CopySubresourceRegion(staging->GetTexture(), 0, 0, 0, 0, q->GetTexture()->GetTexture(), 0, &box);
        MappedRegion mapped;
        if (staging->LockRead(0, &mapped, true) && mapped.data) {
            std::unique_ptr<uint8_t[]> pixels(new uint8_t[uint64_t(tw) * th * 4]);
            for (uint32_t y = 0; y < th; ++y)
                std::memcpy(pixels.get() + uint64_t(y) * tw * 4,
                            static_cast<const uint8_t*>(mapped.data) + uint64_t(y) * mapped.rowPitch, uint64_t(tw) * 4);
            staging->Unlock(0);
            // Written as PNG whatever the path's extension; the save result is not looked at.
            const uint64_t workBytes = 2ull * tw * th * 4;
            std::unique_ptr<uint8_t[]> work(new uint8_t[workBytes]);
            Core::SaveImage(this, path, u".png", pixels.get(), tw, th, nullptr, 4, 8, work.get(), uint32_t(workBytes),
                            true, 0);
        }
        UnlockCacheEntry(q);
    }
    staging->Release();
    UnlockCacheEntry(r);
    return true;
}

int32_t RenderDevice::CaptureThumbnail(const std::u16string& path, uint32_t maxWidth, uint32_t maxHeight,
                                       const void* source)
{
    return CaptureThumbnail(path, maxWidth, maxHeight,
                            const_cast<RenderTarget*>(static_cast<const RenderTarget*>(source)))
               ? 1
               : 0;
}

} // namespace Vellamorph::D3D11
