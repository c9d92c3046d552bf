#pragma once
// The user interface shown inside a head-mounted display: up to three panels showing
// desktop windows or swap chains.
#include "Platform/Window/NativeWindow.h"

#include <cstdint>

namespace Vellamorph::Core {

class BaseSwapChain;

class BaseVRUserInterface {
public:
    virtual ~BaseVRUserInterface() = default;
    // Captures a desktop window into panel 0 to 2.
    virtual bool CaptureWindow(Platform::WindowHandle window, int32_t panel) = 0;
    virtual bool CaptureSwapChainRenderTarget(BaseSwapChain* swapChain, int32_t panel) = 0;
    virtual bool BeginRenderToWindow(int32_t panel) = 0;
    virtual void EndRenderToWindow(int32_t panel) = 0;
    virtual void SetValues(float first, float second) = 0;
    virtual float GetValue() = 0;
    virtual void OnFrame() {}
    virtual void RenderUI() {}

    bool enabled = false;
    uint8_t state[20] = {};  // the implementation's own flags, zero at first
};

} // namespace Vellamorph::Core
