#pragma once
// A DXGI-style swap chain over a native window's Vulkan surface. The application draws into
// buffer 0, an ordinary texture of the description's format and sample count; Present
// copies it into the next surface image (resolving a multisampled buffer first, converting
// RGBA to the surface's BGRA by a blit) and presents that. Present waits on the CPU for the
// copy, so it needs no semaphores between the immediate context and the presentation
// engine. Main thread only.
#include "Platform/GPU/GPUTypes.h"
#include "Platform/Window/NativeWindow.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <vector>
#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

class Device;
class Factory;
class Texture;

struct SwapChainDesc1 {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t format = 28;  // DXGI format of the buffer
    uint32_t sampleCount = 1;
    uint32_t sampleQuality = 0;
    uint32_t bufferUsage = 0;  // DXGI_USAGE bits (0x10 shader input, 0x20 render-target output)
    uint32_t bufferCount = 2;
};

class SwapChain : public Core::RefCounter {
public:
    // CreateSwapChainForHwnd: Unsupported when the instance or device cannot present or the
    // window has no surface (headless); InvalidArg for a format or sample count the device
    // cannot display. The chain is the caller's reference.
    static Result CreateForWindow(Factory* factory, Device* device, WindowHandle window, const SwapChainDesc1& desc,
                                  SwapChain** swapChain);

    // Buffer 0 (a new reference); NotFound for any other index.
    Result GetBuffer(uint32_t index, Texture** texture);
    // Makes buffer 0 again at the new size; 0 keeps the count, size or format.
    Result ResizeBuffers(uint32_t bufferCount, uint32_t width, uint32_t height, uint32_t format, uint32_t flags);
    // Presents buffer 0: Ok, or the device's removal reason once it is lost. A surface that
    // has changed size is made again at the next present.
    Result Present(uint32_t syncInterval, uint32_t flags);
    // Full screen is the window's state here: remembered only.
    Result SetFullscreenState(bool fullscreen);
    bool IsFullscreen() const { return m_fullscreen; }
    const SwapChainDesc1& GetDesc() const { return m_desc; }
    VkFormat GetSurfaceFormat() const { return m_surfaceFormat; }
    uint64_t GetPresentCount() const { return m_presentCount; }

    // Test hook: the next presents answer this result instead of presenting (Ok restores).
    void InjectPresentResult(Result result) { m_injected = result; }

private:
    SwapChain() = default;
    ~SwapChain() override;
    Result MakeBuffers();
    Result MakeSwapchain();
    void DestroySwapchain();

    Factory* m_factory = nullptr;  // owned references
    Device* m_device = nullptr;
    WindowHandle m_window = nullptr;
    SwapChainDesc1 m_desc;
    bool m_fullscreen = false;
    Result m_injected = Result::Ok;
    uint64_t m_presentCount = 0;

    Texture* m_buffer = nullptr;    // what the application draws into
    Texture* m_resolved = nullptr;  // single-sample copy of a multisampled buffer
    VkSurfaceKHR m_surface = VK_NULL_HANDLE;
    VkSwapchainKHR m_swapchain = VK_NULL_HANDLE;
    VkFormat m_surfaceFormat = VK_FORMAT_UNDEFINED;
    VkExtent2D m_extent{0, 0};
    std::vector<VkImage> m_images;
    VkFence m_acquired = VK_NULL_HANDLE;
    bool m_outOfDate = false;
};

} // namespace Vellamorph::Platform
