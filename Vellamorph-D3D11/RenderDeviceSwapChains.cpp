// The render device's swap chains: one main swap chain per output window, extra ones for
// other windows, and drawing into an extra one between its begin and end.
#include "Vellamorph-D3D11/RenderDevice.h"

#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/SwapChain.h"
#include "Platform/Window/VulkanSurface.h"
#include "Vellamorph-Core/Core/Math/Colour.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Window.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/SwapChain.h"

#include <algorithm>
#include <cstdlib>

namespace Vellamorph::D3D11 {

namespace {

constexpr uint32_t kUsageShaderInput = 0x10;
constexpr uint32_t kUsageRenderTargetOutput = 0x20;

Platform::SwapChainDesc1 ToPlatform(const SwapChainDesc& desc)
{
    return Platform::SwapChainDesc1{desc.width,         desc.height,      desc.format,    desc.sampleCount,
                                    desc.sampleQuality, desc.bufferUsage, desc.bufferCount};
}

} // namespace

SwapChain* RenderDevice::GetSwapChain(uint32_t index) const
{
    return index < m_swapChains.Count() ? static_cast<SwapChain*>(m_swapChains[index]) : nullptr;
}

void RenderDevice::CreateMainSwapChains(const FullscreenDesc& /*fullscreen*/)
{
    // Full-screen refresh rates are the window system's business here.
    for (Core::Window* window : m_windows) {
        SwapChainDesc desc = m_swapChainDesc;
        desc.bufferUsage |= kUsageShaderInput;
        m_swapChainDesc.bufferUsage = desc.bufferUsage;
        VM_MESSAGE << "Creating Swap Chain : " << desc.width << " x " << desc.height;
        Platform::SwapChain* platformChain = nullptr;
        const Platform::Result r = Platform::SwapChain::CreateForWindow(m_factory, m_device, window->GetHandle(),
                                                                         ToPlatform(desc), &platformChain);
        if (Platform::Failed(r) || !platformChain) {
            VM_WARNING << "Swap Chain creation failed: " << Platform::ToHResult(r);
            continue;
        }
        VM_MESSAGE << "Swap Chain creation successful";
        auto* chain = new SwapChain();
        chain->swapChain = platformChain;
        chain->desc = desc;
        chain->window = window;
        chain->isExtra = 0;
        chain->OnResetDevice();
        if (!chain->backBuffer) {
            chain->Release();
            continue;
        }
        chain->viewport = Viewport{0.0f, 0.0f, float(desc.width), float(desc.height), 0.0f, 1.0f};
        m_swapChains.PushBack(chain);
    }
}

void RenderDevice::EnterFullscreen()
{
    for (Core::Window* window : m_windows)
        window->SetFullscreen(true);
    for (uint32_t i = 0; i < m_swapChains.Count(); ++i) {
        auto* chain = static_cast<SwapChain*>(m_swapChains[i]);
        if (!chain->isExtra && chain->swapChain)
            chain->swapChain->SetFullscreenState(true);
    }
}

void RenderDevice::ReleaseSwapChains()
{
    for (uint32_t i = 0; i < m_swapChains.Count(); ++i) {
        auto* chain = static_cast<SwapChain*>(m_swapChains[i]);
        if (chain->swapChain)
            chain->swapChain->SetFullscreenState(false);
        chain->Release();
    }
    m_swapChains.Clear();
}

Core::BaseSwapChain* RenderDevice::CreateSwapChain(Core::Window* window)
{
    if (!m_factory || !m_device || !window)
        return nullptr;
    if (m_context) {
        m_context->ClearState();
        m_context->Flush();
    }
    int32_t width = 0, height = 0;
    Platform::GetDrawableSize(window->GetHandle(), width, height);
    width = std::abs(width);
    height = std::abs(height);
    SwapChainDesc desc;
    desc.width = uint32_t(std::clamp(width, 16, 16384));
    desc.height = uint32_t(std::clamp(height, 16, 16384));
    desc.format = 28;
    desc.sampleCount = 4;
    desc.sampleQuality = 0;
    desc.bufferUsage = kUsageShaderInput | kUsageRenderTargetOutput;
    desc.bufferCount = 4;
    VM_MESSAGE << "Creating swap chain: " << desc.width << " x " << desc.height;

    Platform::SwapChain* platformChain = nullptr;
    Platform::Result r = Platform::Result::Fail;
    try {
        r = Platform::SwapChain::CreateForWindow(m_factory, m_device, window->GetHandle(), ToPlatform(desc),
                                                 &platformChain);
    } catch (...) {
        VM_WARNING << "Exception caught when trying to create swap chain.";
        return nullptr;
    }
    VM_MESSAGE << "Swap chain create result: " << Platform::ToHResult(r);
    if (Platform::Failed(r) || !platformChain) {
        VM_WARNING << "Failed to create swap chain.";
        return nullptr;
    }
    VM_MESSAGE << "Swap chain created.";
    auto* chain = new SwapChain();
    chain->swapChain = platformChain;
    chain->desc = desc;
    chain->window = window;
    chain->isExtra = 1;
    chain->OnResetDevice();
    if (!chain->backBuffer) {
        VM_WARNING << "Failed to get back buffer for swap chain.";
        chain->Release();
        return nullptr;
    }
    VM_MESSAGE << "Swap chain back buffer created.";
    chain->viewport = Viewport{0.0f, 0.0f, float(desc.width), float(desc.height), 0.0f, 1.0f};
    m_swapChains.PushBack(chain);
    return chain;
}

void RenderDevice::DestroySwapChain(SwapChain* swapChain)
{
    if (m_context) {
        m_context->ClearState();
        m_context->Flush();
    }
    for (uint32_t i = 0; i < m_swapChains.Count(); ++i) {
        if (m_swapChains[i] != swapChain)
            continue;
        if (swapChain->swapChain)
            swapChain->swapChain->SetFullscreenState(false);
        swapChain->Release();
        // The later entries move down one place, order kept.
        Core::Array<Core::BaseSwapChain*> kept;
        for (uint32_t k = 0; k < m_swapChains.Count(); ++k)
            if (k != i)
                kept.PushBack(m_swapChains[k]);
        m_swapChains = std::move(kept);
        return;
    }
}

void RenderDevice::ReleaseSwapChain(Core::BaseSwapChain* swapChain)
{
    DestroySwapChain(static_cast<SwapChain*>(swapChain));
}

bool RenderDevice::BeginSwapChainFrame(SwapChain* swapChain)
{
    if (!swapChain || !swapChain->swapChain || !swapChain->backBuffer || m_passOpen)
        return false;
    workingColourSpace = 0;
    PushRenderTargets(&swapChain->backBuffer, 1, nullptr, false);
    GetTopTargets()->viewport = Viewport{0.0f, 0.0f, float(swapChain->backBuffer->GetWidth()),
                                         float(swapChain->backBuffer->GetHeight()), m_viewport.minDepth,
                                         m_viewport.maxDepth};
    BindTopTargets();
    m_passOpen = true;
    return true;
}

void RenderDevice::EndSwapChainFrame(SwapChain* swapChain)
{
    if (!swapChain || !swapChain->swapChain || !swapChain->backBuffer)
        return;
    PopRenderTargets();
    m_passOpen = false;
}

bool RenderDevice::BeginSwapChain(Core::BaseSwapChain* swapChain)
{
    return BeginSwapChainFrame(static_cast<SwapChain*>(swapChain));
}

void RenderDevice::EndSwapChain(Core::BaseSwapChain* swapChain) { EndSwapChainFrame(static_cast<SwapChain*>(swapChain)); }

void RenderDevice::ClearCurrentRenderTarget(const Core::Colour& colour)
{
    TargetBinding* top = GetTopTargets();
    if (top && !top->targets.empty())
        top->targets[0]->Clear(colour.GetPacked());
}

} // namespace Vellamorph::D3D11
