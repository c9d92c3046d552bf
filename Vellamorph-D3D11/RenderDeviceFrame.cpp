// The render device's frame cycle: begin, end, present, device loss, resizing and the
// full-screen switch.
#include "Vellamorph-D3D11/RenderDevice.h"

#include "Platform/GPU/Device.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/SwapChain.h"
#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-Core/Core/Renderer/OutputDisplay.h"
#include "Vellamorph-Core/Core/Renderer/OutputFeed.h"
#include "Vellamorph-Core/Core/Renderer/OutputFeedManager.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Window.h"
#include "Vellamorph-D3D11/DepthStencil.h"
#include "Vellamorph-D3D11/DrawContext.h"
#include "Vellamorph-D3D11/DrawTexturedQuad.h"
#include "Vellamorph-D3D11/GPUTimer.h"
#include "Vellamorph-D3D11/ImmediateDeviceContext.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/RenderTargetCache.h"
#include "Vellamorph-D3D11/Shader.h"
#include "Vellamorph-D3D11/SwapChain.h"
#include "Vellamorph-D3D11/Texture.h"
#include "Vellamorph-D3D11/TimeStampQuery.h"

#include <algorithm>
#include <exception>

namespace Vellamorph::D3D11 {

namespace {

constexpr uint32_t kFormatR16G16B16A16Float = 10;

uint32_t ClampSize(uint32_t value) { return std::clamp<uint32_t>(value, 4, 16384); }

} // namespace

FrameTimingEntry::~FrameTimingEntry()
{
    Core::SafeRelease(frameStart);
    Core::SafeRelease(frameEnd);
}

void FrameTimingEntry::CreateQueries()
{
    if (!frameStart) {
        frameStart = new TimeStampQuery();
        frameStart->Create();
    }
    if (!frameEnd) {
        frameEnd = new TimeStampQuery();
        frameEnd->Create();
    }
}

void RenderDevice::CreateFrameTimingQueries()
{
    for (FrameTimingEntry& entry : m_frameTiming)
        entry.CreateQueries();
}

void RenderDevice::CreateDrawingServices()
{
    // The pipeline state that shaders apply their passes to.
    if (!m_immediateContext && !ImmediateDeviceContext::GetInstance() && m_device)
        m_immediateContext = new ImmediateDeviceContext(this);
    Core::SafeRelease(m_texturedQuad);
    m_texturedQuad = new DrawTexturedQuad();
    m_texturedQuad->Create();
    Core::SafeRelease(m_drawContext);
    m_drawContext = new DrawContext();
    m_drawContext->Create();
}

Core::BaseDrawContext* RenderDevice::GetDrawContext() { return m_drawContext; }

void RenderDevice::ReleaseFrameObjects()
{
    while (!m_targetStack.empty())
        PopRenderTargets();
    ReleaseAOVTargets();
    ReleaseCaptureTextures();
    auto giveBack = [this](auto*& target) {
        UnlockCacheEntry(target);
        target = nullptr;
    };
    giveBack(m_offscreenColour);
    giveBack(m_offscreenDepth);
    giveBack(m_outputSDR);
    giveBack(m_outputHDR);
    for (FrameTimingEntry& entry : m_frameTiming) {
        Core::SafeRelease(entry.frameStart);
        Core::SafeRelease(entry.frameEnd);
    }
    Core::SafeRelease(m_texturedQuad);
    Core::SafeRelease(m_drawContext);
    delete m_immediateContext;
    m_immediateContext = nullptr;
}

uint32_t RenderDevice::GetFormatForAOV(int32_t aovId)
{
    switch (Core::GetAOVFormat(aovId)) {
    case 0:
        return 28;
    case 6:
        return 10;
    case 7:
        return 2;
    case 8:
        return 54;
    case 9:
        return 41;
    default:
        VM_WARNING << "GetFormatForAOV: Unknown format for AOV.";
        return 10;
    }
}

void RenderDevice::ReleaseAOVTargets()
{
    for (RenderTarget*& target : m_aovTargets)
        if (target) {
            UnlockCacheEntry(target);
            target = nullptr;
        }
}

bool RenderDevice::BeginFrame()
{
    if (m_device && !m_deviceLost) {
        const Platform::Result reason = m_device->GetDeviceRemovedReason();
        if (reason != Platform::Result::Ok) {
            VM_WARNING << "The D3D11 Device has been lost (" << GetDXGIErrorName(reason)
                       << "). This is bad. If in Ostrel, the host application should determine why the device has "
                          "been lost.";
            m_deviceLost = true;
            ReleaseDeviceObjects();
            throw std::exception();
        }
    }
    m_passOpen = true;
    if (m_renderTargetCache)
        m_renderTargetCache->BeginFrame();

    if (!m_externalTarget || m_frameTimingRequested) {
        FrameTimingEntry& entry = m_frameTiming[uint32_t(m_frameCounter) % 8];
        if (entry.frameStart)
            entry.frameStart->Issue();
        entry.cpuTimer.Start();
    }
    if (m_gpuTimer)
        m_gpuTimer->BeginFrame();

    ReleaseAOVTargets();
    if (m_offscreenColour && m_offscreenDepth) {
        // The AOV slots hold seven targets: further mask bits are left out.
        const int32_t wanted = GetAOVCount();
        if (wanted > int32_t(kMaxAOVTargets))
            VM_WARNING << "BeginFrame: " << wanted << " AOVs requested; only the first " << kMaxAOVTargets
                       << " are rendered.";
        for (int32_t n = 0; n < std::min<int32_t>(wanted, kMaxAOVTargets); ++n) {
            const int32_t id = GetAOVId(n);
            RenderTarget* target = LockRenderTarget(m_offscreenColour->GetWidth(), m_offscreenColour->GetHeight(),
                                                    GetFormatForAOV(id), 1, "BeginFrame");
            m_aovTargets[n] = target;
            if (target)
                target->Clear(0x00000000u);
        }
        PushRenderTargets(&m_offscreenColour, 1, m_offscreenDepth, false);
        ClearTopRenderTargets(Core::Colour(0.0f, 0.0f, 0.0f, 0.0f), 1.0f);
    }
    // Capture, NDI and tracking devices have no implementation on this platform: nothing
    // to collect per frame.
    return true;
}

bool RenderDevice::EndFrame()
{
    if (m_deviceLost)
        return false;
    if (!m_passOpen)
        VM_WARNING << "Not began frame.";

    if (m_offscreenColour && m_offscreenDepth) {
        PopRenderTargets();
        Texture* source = m_offscreenColour->GetTexture();
        if (m_externalTarget) {
            PushRenderTargets(&m_externalTarget, 1, nullptr, false);
            ConvertColourSpace(source, workingColourSpace, uint32_t(outputColourSpace));
            PopRenderTargets();
        } else {
            if (m_outputHDR && m_swapChainDesc.format == kFormatR16G16B16A16Float) {
                PushRenderTargets(&m_outputHDR, 1, nullptr, false);
                ConvertColourSpace(source, workingColourSpace, 1);
                PopRenderTargets();
            }
            if (m_outputSDR) {
                PushRenderTargets(&m_outputSDR, 1, nullptr, false);
                ConvertColourSpace(source, workingColourSpace, 0);
                PopRenderTargets();
            }
        }
        // NDI output has no implementation on this platform: nothing is sent.
    }

    if (!m_externalTarget || m_frameTimingRequested) {
        FrameTimingEntry& entry = m_frameTiming[uint32_t(m_frameCounter) % 8];
        if (entry.frameEnd)
            entry.frameEnd->Issue();
        entry.cpuTimer.Tick();
        entry.cpuSeconds = entry.cpuTimer.GetDeltaSeconds();
        ++m_frameCounter;
    }
    if (m_context)
        m_context->ClearState();
    if (m_gpuTimer)
        m_gpuTimer->EndFrame();
    // Every shader drops the resources it still holds, so nothing outlives the frame on its
    // account. Shaders register as device listeners: that set is the list of shaders.
    for (Core::RenderDeviceListener* listener : m_listeners)
        if (auto* shader = dynamic_cast<Shader*>(listener))
            shader->ClearResourceBindings();
    m_passOpen = false;
    return true;
}

RenderDevice::PresentMapping RenderDevice::GetPresentMapping(uint32_t sourceWidth, uint32_t sourceHeight,
                                                             uint32_t backWidth, uint32_t backHeight,
                                                             bool headMounted) const
{
    PresentMapping m;
    m.scale[0] = outputScaleX;
    m.scale[1] = outputScaleY;
    m.offset[0] = outputOffsetX;
    m.offset[1] = outputOffsetY;
    if (sourceHeight == 0 || backWidth == 0 || backHeight == 0)
        return m;
    const float ratio =
        (float(sourceWidth) / float(sourceHeight)) / (float(backWidth) / float(backHeight));
    auto keepAspect = [&] {
        if (ratio < 1.0f)
            m.scale[0] *= ratio;
        else
            m.scale[1] /= ratio;
    };
    if (headMounted) {
        keepAspect();
        m.filter = 0;
    } else if (outputScalingMode == 1) {
        keepAspect();
        m.filter = sourceWidth == backWidth && sourceHeight == backHeight ? 0 : 2;
    } else if (outputScalingMode == 2) {
        m.scale[0] = (float(sourceWidth) / float(backWidth)) * outputScaleX;
        m.scale[1] = (float(sourceHeight) / float(backHeight)) * outputScaleY;
        m.filter = outputScaleX <= 0.5f ? 2 : 0;
    }
    return m;
}

bool RenderDevice::Present(int32_t syncInterval)
{
    if (m_deviceLost)
        return false;
    RenderTarget* source = m_outputSDR;
    if (!source || m_swapChainDesc.format == kFormatR16G16B16A16Float)
        source = m_outputHDR;
    if (source) {
        for (uint32_t i = 0; i < m_swapChains.Count(); ++i) {
            auto* chain = static_cast<SwapChain*>(m_swapChains[i]);
            if (chain->isExtra || !chain->swapChain || !chain->backBuffer)
                continue;
            RenderTarget* back = chain->backBuffer;
            back->Clear(0xFF000000u);
            PushRenderTargets(&back, 1, nullptr, false);
            TargetBinding* top = GetTopTargets();
            top->viewport = Viewport{0.0f, 0.0f, float(back->GetWidth()), float(back->GetHeight()),
                                     m_viewport.minDepth, m_viewport.maxDepth};
            BindTopTargets();
            const PresentMapping m =
                GetPresentMapping(source->GetWidth(), source->GetHeight(), back->GetWidth(), back->GetHeight(), false);
            if (m_texturedQuad)
                m_texturedQuad->Render(source->GetTexture(), m.scale, m.offset, m.filter,
                                       Core::Colour(0.0f, 0.0f, 0.0f, 1.0f), int32_t(i) == keyOutputWindow, false,
                                       false);
            PopRenderTargets();
        }
    }
    PresentSwapChains(syncInterval);
    if (m_swapChains.Count() == 0 && m_context)
        m_context->Flush();
    return true;
}

bool RenderDevice::PresentFeeds(Core::OutputFeedManager* feeds, int32_t syncInterval)
{
    if (m_deviceLost)
        return false;
    if (!m_offscreenColour || !feeds || outputScalingMode == 0 || feeds->GetDisplays().Count() == 0 ||
        feeds->GetRegions().Count() == 0)
        return Present(syncInterval);
    RenderTarget* source = m_outputSDR;
    if (!source || m_swapChainDesc.format == kFormatR16G16B16A16Float)
        source = m_outputHDR;
    if (source) {
        const float w = float(source->GetWidth());
        const float h = float(source->GetHeight());
        for (uint32_t i = 0; i < m_swapChains.Count(); ++i) {
            auto* chain = static_cast<SwapChain*>(m_swapChains[i]);
            if (chain->isExtra || !chain->swapChain || !chain->backBuffer)
                continue;
            RenderTarget* back = chain->backBuffer;
            back->Clear(0xFF000000u);
            PushRenderTargets(&back, 1, nullptr, false);
            GetTopTargets()->viewport = Viewport{0.0f, 0.0f, float(back->GetWidth()), float(back->GetHeight()),
                                                 m_viewport.minDepth, m_viewport.maxDepth};
            BindTopTargets();
            if (i < feeds->GetDisplays().Count() && feeds->GetDisplays()[i]) {
                const Core::OutputDisplay* display = feeds->GetDisplays()[i];
                const float W = float(display->right - display->left);
                const float H = float(display->bottom - display->top);
                for (const Core::OutputFeed* feed : feeds->GetRegions()) {
                    if (!feed || feed->targetDisplay != int32_t(i) || W <= 0.0f || H <= 0.0f)
                        continue;
                    const float sourceRect[4] = {feed->sourceLeft / w, 1.0f - feed->sourceTop / h,
                                                 feed->sourceRight / w, 1.0f - feed->sourceBottom / h};
                    const float destRect[4] = {feed->destLeft / W, 1.0f - feed->destTop / H, feed->destRight / W,
                                               1.0f - feed->destBottom / H};
                    if (m_texturedQuad)
                        m_texturedQuad->RenderRect(source->GetTexture(), sourceRect, destRect);
                }
            }
            PopRenderTargets();
            if (TargetBinding* top = GetTopTargets()) {
                top->viewport = m_viewport;
                BindTopTargets();
            }
        }
    }
    PresentSwapChains(syncInterval);
    if (m_swapChains.Count() == 0 && m_context)
        m_context->Flush();
    return true;
}

bool RenderDevice::PresentSwapChains(int32_t syncInterval)
{
    if (syncInterval < 0)
        return true;
    for (uint32_t i = 0; i < m_swapChains.Count(); ++i) {
        auto* chain = static_cast<SwapChain*>(m_swapChains[i]);
        if (chain->isExtra)
            continue;
        if (!chain->Present(m_settings.vsync ? syncInterval : 0)) {
            VM_MESSAGE << "device lost";
            m_deviceLost = true;
            return false;
        }
    }
    return true;
}

bool RenderDevice::OnLostDevice()
{
    VM_MESSAGE << "OnLostDevice";
    for (Core::RenderDeviceListener* listener : m_listeners)
        if (!listener->OnLostDevice())
            return false;
    for (uint32_t i = 0; i < m_swapChains.Count(); ++i)
        static_cast<SwapChain*>(m_swapChains[i])->ReleaseBackBuffer();
    return true;
}

bool RenderDevice::OnResetDevice()
{
    VM_MESSAGE << "OnResetDevice";
    for (Core::RenderDeviceListener* listener : m_listeners)
        if (!listener->OnResetDevice())
            return false;
    for (uint32_t i = 0; i < m_swapChains.Count(); ++i)
        if (!static_cast<SwapChain*>(m_swapChains[i])->OnResetDevice())
            return false;
    m_frameCounter = 0;
    return true;
}

bool RenderDevice::Reset(uint32_t width, uint32_t height, uint32_t backBufferWidth, uint32_t backBufferHeight)
{
    ReleaseAOVTargets();
    if (backBufferWidth == 0)
        backBufferWidth = width;
    if (backBufferHeight == 0)
        backBufferHeight = height;
    if (backBufferWidth == 0 || backBufferHeight == 0) {
        VM_MESSAGE << "Reset of D3D11 Device to size " << backBufferWidth << " x " << backBufferHeight
                   << " requested, ignored.";
        return false;
    }
    width = ClampSize(width);
    height = ClampSize(height);
    m_settings.width = int32_t(width);
    m_settings.height = int32_t(height);
    VM_MESSAGE << "Resetting D3D11 Device to size " << width << " x " << height;
    backBufferWidth = ClampSize(backBufferWidth);
    backBufferHeight = ClampSize(backBufferHeight);
    ResizeOffscreenRenderTargets(width, height);
    if (m_context)
        m_context->ClearState();
    for (uint32_t i = 0; i < m_swapChains.Count(); ++i) {
        auto* chain = static_cast<SwapChain*>(m_swapChains[i]);
        if (!chain->isExtra && chain->swapChain)
            chain->Resize(0, 0, int32_t(backBufferWidth), int32_t(backBufferHeight));
    }
    m_viewport.topLeftX = 0.0f;
    m_viewport.topLeftY = 0.0f;
    m_viewport.width = float(width);
    m_viewport.height = float(height);
    return true;
}

bool RenderDevice::ToggleFullscreen()
{
    VM_MESSAGE << "toggle fullscreen";
    if (!OnLostDevice()) {
        VM_ASSERT_FAILED("false") << "unable to release device resources";
        return false;
    }
    const bool old = m_windows.Count() != 0 && m_windows[0]->IsFullscreen();
    const bool next = !old;
    auto setWindows = [this](bool fullscreen) {
        for (Core::Window* window : m_windows) {
            window->SetFullscreen(fullscreen);
            if (!fullscreen)
                window->CenterOnParent();
        }
    };
    setWindows(next);
    bool failed = false;
    for (uint32_t i = 0; i < m_swapChains.Count(); ++i) {
        auto* chain = static_cast<SwapChain*>(m_swapChains[i]);
        if (!chain->isExtra && chain->swapChain && Platform::Failed(chain->swapChain->SetFullscreenState(next)))
            failed = true;
    }
    if (failed) {
        VM_MESSAGE << "unable to reset device";
        if (OnResetDevice()) {
            setWindows(old);
            return false;
        }
        VM_MESSAGE << "unable to reset device resources";
        return false;
    }
    if (!OnResetDevice()) {
        VM_ASSERT_FAILED("false") << "unable to reset device resources";
        return false;
    }
    return true;
}

// ---- render-target bindings ---------------------------------------------------------------

void RenderDevice::PushRenderTargets(RenderTarget* const* targets, uint32_t count, DepthStencil* depth,
                                     bool keepViewport)
{
    TargetBinding binding;
    for (uint32_t i = 0; i < count; ++i)
        if (targets && targets[i]) {
            targets[i]->AddRef();
            binding.targets.push_back(targets[i]);
        }
    if (depth) {
        depth->AddRef();
        binding.depth = depth;
    }
    if (keepViewport && !m_targetStack.empty())
        binding.viewport = m_targetStack.back().viewport;
    else if (!binding.targets.empty())
        binding.viewport = Viewport{0.0f, 0.0f, float(binding.targets[0]->GetWidth()),
                                    float(binding.targets[0]->GetHeight()), 0.0f, 1.0f};
    else
        binding.viewport = m_viewport;
    m_targetStack.push_back(std::move(binding));
    BindTopTargets();
}

void RenderDevice::BindTopTargets()
{
    ImmediateDeviceContext* context = ImmediateDeviceContext::GetInstance();
    if (!context)
        return;
    if (m_targetStack.empty()) {
        context->SetRenderTargets(nullptr, 0, nullptr, false);
        return;
    }
    const TargetBinding& top = m_targetStack.back();
    context->SetRenderTargets(top.targets.data(), uint32_t(top.targets.size()), top.depth, false);
    context->SetRasterViewport(top.viewport);
}

void RenderDevice::PopRenderTargets()
{
    if (m_targetStack.empty())
        return;
    TargetBinding& top = m_targetStack.back();
    for (RenderTarget* target : top.targets)
        target->Release();
    Core::SafeRelease(top.depth);
    m_targetStack.pop_back();
    BindTopTargets();
}

void RenderDevice::ClearTopRenderTargets(const Core::Colour& colour, float depth)
{
    if (m_targetStack.empty())
        return;
    const TargetBinding& top = m_targetStack.back();
    for (RenderTarget* target : top.targets)
        target->Clear(colour.GetPacked());
    if (top.depth && top.depth->GetView() && m_context)
        m_context->ClearDepthStencilView(top.depth->GetView(), Platform::ClearFlag::Depth, depth, 0);
}

void RenderDevice::ConvertColourSpace(Texture* texture, int32_t sourceSpace, uint32_t destinationSpace)
{
    if (m_texturedQuad)
        m_texturedQuad->RenderConvertColourSpace(texture, sourceSpace, destinationSpace);
}

} // namespace Vellamorph::D3D11
