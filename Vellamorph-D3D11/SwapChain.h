#pragma once
// One output window's swap chain: the platform swap chain bound to a Core::Window, with a
// render target over buffer 0 (which can be sampled too). Main swap chains are made by the
// device for its windows; extra ones by CreateSwapChain for windows of other subsystems,
// drawn into and presented by their owners. Main thread only.
#include "Vellamorph-Core/Core/Renderer/BaseSwapChain.h"
#include "Vellamorph-D3D11/RenderDevice.h"

namespace Vellamorph::Platform {
class SwapChain;
} // namespace Vellamorph::Platform

namespace Vellamorph::D3D11 {

class RenderTarget;

class SwapChain : public Core::BaseSwapChain {
public:
    SwapChain() = default;
    ~SwapChain() override;

    // Sizes clamp to 16..16384; the buffers are made again only when the size changes.
    // Answers x + the clamped width.
    virtual int32_t Resize(int32_t x, int32_t y, int32_t width, int32_t height);
    // False only for a device-loss result.
    bool Present(int32_t syncInterval) override;
    // (Re)creates the back-buffer target from buffer 0.
    bool OnResetDevice();
    // Drops the back-buffer target (a lost device).
    void ReleaseBackBuffer();

    int32_t isExtra = 0;
    Platform::SwapChain* swapChain = nullptr;  // one reference
    void* output = nullptr;                    // full-screen output: none on this platform
    RenderTarget* backBuffer = nullptr;        // one reference, null while lost
    SwapChainDesc desc;
    Viewport viewport;
};

} // namespace Vellamorph::D3D11
