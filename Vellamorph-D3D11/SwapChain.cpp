#include "Vellamorph-D3D11/SwapChain.h"

#include "Platform/GPU/SwapChain.h"
#include "Platform/GPU/Texture.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-D3D11/RenderTarget.h"
#include "Vellamorph-D3D11/Texture.h"

#include <algorithm>

namespace Vellamorph::D3D11 {

SwapChain::~SwapChain()
{
    Core::SafeRelease(backBuffer);
    Core::SafeRelease(swapChain);
}

void SwapChain::ReleaseBackBuffer() { Core::SafeRelease(backBuffer); }

bool SwapChain::OnResetDevice()
{
    Core::SafeRelease(backBuffer);
    if (!swapChain)
        return false;
    VM_MESSAGE << "SwapChain : OnResetDevice";
    Platform::Texture* texture = nullptr;
    if (Platform::Failed(swapChain->GetBuffer(0, &texture)) || !texture) {
        VM_ASSERT_FAILED("false") << "unable to get backbuffer texture";
        return false;
    }
    backBuffer = new RenderTarget();
    backBuffer->CreateFromTexture2D(texture);  // the reference passes to it
    if (backBuffer->GetTexture())
        backBuffer->GetTexture()->CreateShaderViews(0);
    return true;
}

int32_t SwapChain::Resize(int32_t x, int32_t y, int32_t width, int32_t height)
{
    const int32_t w = std::clamp(width, 16, 16384);
    const int32_t h = std::clamp(height, 16, 16384);
    if (swapChain && (uint32_t(w) != desc.width || uint32_t(h) != desc.height)) {
        VM_MESSAGE << "SwapChain : Resize to " << w << " x " << h;
        Core::SafeRelease(backBuffer);
        swapChain->ResizeBuffers(desc.bufferCount, uint32_t(w), uint32_t(h), desc.format, 0);
        desc.width = uint32_t(w);
        desc.height = uint32_t(h);
        OnResetDevice();
    }
    SetRect(x, y, w, h);
    return x + w;
}

bool SwapChain::Present(int32_t syncInterval)
{
    if (!swapChain)
        return true;
    const Platform::Result r = swapChain->Present(uint32_t(std::max(syncInterval, 0)), 0);
    switch (static_cast<uint32_t>(r)) {
    case 0x887A0001u:
    case 0x887A0005u:
    case 0x887A0006u:
    case 0x887A0007u:
    case 0x887A0020u:
        VM_MESSAGE << "device lost: result=" << Platform::ToHResult(r) << " (" << GetDXGIErrorName(r) << ")";
        return false;
    default:
        return true;
    }
}

} // namespace Vellamorph::D3D11
