#include "Platform/GPU/SwapChain.h"

#include "Platform/GPU/Device.h"
#include "Platform/GPU/Factory.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/Texture.h"
#include "Platform/GPU/VulkanStruct.h"
#include "Platform/Window/VulkanSurface.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>

namespace Vellamorph::Platform {

namespace {

// Never wait forever for the presentation engine: a stuck display skips the frame.
constexpr uint64_t kAcquireTimeoutNs = 5'000'000'000ull;

// The surface formats that can show a buffer of the DXGI format, best first.
std::vector<VkFormat> SurfaceFormatsFor(uint32_t format)
{
    switch (format) {
    case 28: // R8G8B8A8_UNORM
    case 87: // B8G8R8A8_UNORM
        return {VK_FORMAT_B8G8R8A8_UNORM, VK_FORMAT_R8G8B8A8_UNORM};
    case 29: // R8G8B8A8_UNORM_SRGB
    case 91: // B8G8R8A8_UNORM_SRGB
        return {VK_FORMAT_B8G8R8A8_SRGB, VK_FORMAT_R8G8B8A8_SRGB};
    case 24: // R10G10B10A2_UNORM
        return {VK_FORMAT_A2B10G10R10_UNORM_PACK32, VK_FORMAT_A2R10G10B10_UNORM_PACK32, VK_FORMAT_B8G8R8A8_UNORM};
    default:
        return {};
    }
}

void ImageBarrier(VkCommandBuffer cb, VkImage image, VkImageLayout from, VkImageLayout to,
                  VkPipelineStageFlags2 srcStage, VkAccessFlags2 srcAccess, VkPipelineStageFlags2 dstStage,
                  VkAccessFlags2 dstAccess)
{
    auto barrier = VkStruct<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
    barrier.srcStageMask = srcStage;
    barrier.srcAccessMask = srcAccess;
    barrier.dstStageMask = dstStage;
    barrier.dstAccessMask = dstAccess;
    barrier.oldLayout = from;
    barrier.newLayout = to;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = image;
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    auto dep = VkStruct<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dep.imageMemoryBarrierCount = 1;
    dep.pImageMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(cb, &dep);
}

} // namespace

Result SwapChain::CreateForWindow(Factory* factory, Device* device, WindowHandle window, const SwapChainDesc1& desc,
                                  SwapChain** swapChain)
{
    if (!swapChain)
        return Result::InvalidArg;
    *swapChain = nullptr;
    if (!factory || !device || !window)
        return Result::InvalidArg;
    if (device->IsRemoved())
        return device->GetDeviceRemovedReason();
    if (SurfaceFormatsFor(desc.format).empty()) {
        VM_WARNING << "SwapChain::CreateForWindow: format " << desc.format << " cannot be displayed.";
        return Result::InvalidArg;
    }
    if (desc.sampleCount == 0 || device->ClampSampleCount(desc.sampleCount) != desc.sampleCount) {
        VM_WARNING << "SwapChain::CreateForWindow: " << desc.sampleCount << " samples are not supported.";
        return Result::InvalidArg;
    }
    if (!factory->HasSurfaceSupport() || !device->HasSwapChainSupport())
        return Result::Unsupported;

    VkSurfaceKHR surface = VK_NULL_HANDLE;
    if (!CreateVulkanSurface(window, factory->GetInstance(), &surface))
        return Result::Unsupported;
    VkBool32 presentable = VK_FALSE;
    vkGetPhysicalDeviceSurfaceSupportKHR(device->GetPhysicalDevice(), device->GetQueueFamily(), surface, &presentable);
    if (!presentable) {
        vkDestroySurfaceKHR(factory->GetInstance(), surface, nullptr);
        VM_WARNING << "SwapChain::CreateForWindow: the device's queue cannot present to the window.";
        return Result::Unsupported;
    }

    SwapChain* chain = new SwapChain();
    factory->AddRef();
    device->AddRef();
    chain->m_factory = factory;
    chain->m_device = device;
    chain->m_window = window;
    chain->m_surface = surface;
    chain->m_desc = desc;
    chain->m_desc.bufferCount = std::max(desc.bufferCount, 1u);
    auto fenceInfo = VkStruct<VkFenceCreateInfo>(VK_STRUCTURE_TYPE_FENCE_CREATE_INFO);
    Result r = vkCreateFence(device->GetVkDevice(), &fenceInfo, nullptr, &chain->m_acquired) == VK_SUCCESS
                   ? Result::Ok
                   : Result::OutOfMemory;
    if (r == Result::Ok)
        r = chain->MakeBuffers();
    if (r == Result::Ok)
        r = chain->MakeSwapchain();
    if (Failed(r)) {
        chain->Release();
        return r;
    }
    *swapChain = chain;
    return Result::Ok;
}

SwapChain::~SwapChain()
{
    DestroySwapchain();
    if (m_device && m_acquired)
        vkDestroyFence(m_device->GetVkDevice(), m_acquired, nullptr);
    if (m_factory && m_surface)
        vkDestroySurfaceKHR(m_factory->GetInstance(), m_surface, nullptr);
    Core::SafeRelease(m_buffer);
    Core::SafeRelease(m_resolved);
    Core::SafeRelease(m_device);
    Core::SafeRelease(m_factory);
}

Result SwapChain::MakeBuffers()
{
    Core::SafeRelease(m_buffer);
    Core::SafeRelease(m_resolved);
    Texture2DDesc td;
    td.width = std::max(m_desc.width, 1u);
    td.height = std::max(m_desc.height, 1u);
    td.format = m_desc.format;
    td.sampleCount = m_desc.sampleCount;
    td.bindFlags = BindFlag::RenderTarget | BindFlag::ShaderResource;
    Result r = m_device->CreateTexture2D(td, nullptr, &m_buffer);
    if (Succeeded(r) && m_desc.sampleCount > 1) {
        td.sampleCount = 1;
        r = m_device->CreateTexture2D(td, nullptr, &m_resolved);
    }
    return r;
}

Result SwapChain::MakeSwapchain()
{
    VkPhysicalDevice physical = m_device->GetPhysicalDevice();
    VkSurfaceCapabilitiesKHR caps{};
    if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physical, m_surface, &caps) != VK_SUCCESS)
        return Result::Unsupported;
    VkExtent2D extent = caps.currentExtent;
    if (extent.width == UINT32_MAX) {
        int32_t w = 0, h = 0;
        GetDrawableSize(m_window, w, h);
        extent = {uint32_t(std::max(w, 0)), uint32_t(std::max(h, 0))};
    }
    extent.width = std::clamp(extent.width, caps.minImageExtent.width, caps.maxImageExtent.width);
    extent.height = std::clamp(extent.height, caps.minImageExtent.height, caps.maxImageExtent.height);
    if (extent.width == 0 || extent.height == 0)
        return Result::Ok;  // a minimised window: nothing to show until it has a size
    if (!(caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_DST_BIT))
        return Result::Unsupported;

    uint32_t count = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(physical, m_surface, &count, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(count);
    vkGetPhysicalDeviceSurfaceFormatsKHR(physical, m_surface, &count, formats.data());
    VkSurfaceFormatKHR chosen{VK_FORMAT_UNDEFINED, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR};
    for (VkFormat wanted : SurfaceFormatsFor(m_desc.format)) {
        for (const auto& f : formats)
            if (f.format == wanted) {
                chosen = f;
                break;
            }
        if (chosen.format != VK_FORMAT_UNDEFINED)
            break;
    }
    if (chosen.format == VK_FORMAT_UNDEFINED) {
        VM_WARNING << "SwapChain: the window offers no surface format for DXGI format " << m_desc.format << ".";
        return Result::Unsupported;
    }

    vkGetPhysicalDeviceSurfacePresentModesKHR(physical, m_surface, &count, nullptr);
    std::vector<VkPresentModeKHR> modes(count);
    vkGetPhysicalDeviceSurfacePresentModesKHR(physical, m_surface, &count, modes.data());
    // Presents never block on the display's refresh: the frame cycle paces itself.
    VkPresentModeKHR mode = VK_PRESENT_MODE_FIFO_KHR;
    for (VkPresentModeKHR m : {VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_MAILBOX_KHR})
        if (std::find(modes.begin(), modes.end(), m) != modes.end()) {
            mode = m;
            break;
        }
    VkCompositeAlphaFlagBitsKHR alpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    for (VkCompositeAlphaFlagBitsKHR a : {VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR, VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR,
                                          VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR,
                                          VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR})
        if (caps.supportedCompositeAlpha & a) {
            alpha = a;
            break;
        }

    uint32_t images = std::max(caps.minImageCount, std::min(m_desc.bufferCount, 3u));
    if (caps.maxImageCount != 0)
        images = std::min(images, caps.maxImageCount);
    auto info = VkStruct<VkSwapchainCreateInfoKHR>(VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR);
    info.surface = m_surface;
    info.minImageCount = images;
    info.imageFormat = chosen.format;
    info.imageColorSpace = chosen.colorSpace;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    info.imageUsage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = caps.currentTransform;
    info.compositeAlpha = alpha;
    info.presentMode = mode;
    info.clipped = VK_TRUE;
    if (vkCreateSwapchainKHR(m_device->GetVkDevice(), &info, nullptr, &m_swapchain) != VK_SUCCESS) {
        m_swapchain = VK_NULL_HANDLE;
        VM_WARNING << "SwapChain: vkCreateSwapchainKHR failed.";
        return Result::Fail;
    }
    vkGetSwapchainImagesKHR(m_device->GetVkDevice(), m_swapchain, &count, nullptr);
    m_images.resize(count);
    vkGetSwapchainImagesKHR(m_device->GetVkDevice(), m_swapchain, &count, m_images.data());
    m_surfaceFormat = chosen.format;
    m_extent = extent;
    m_outOfDate = false;
    return Result::Ok;
}

void SwapChain::DestroySwapchain()
{
    if (!m_swapchain)
        return;
    // The presentation engine may still read the images.
    if (!m_device->IsRemoved())
        vkQueueWaitIdle(m_device->GetQueue());
    vkDestroySwapchainKHR(m_device->GetVkDevice(), m_swapchain, nullptr);
    m_swapchain = VK_NULL_HANDLE;
    m_images.clear();
}

Result SwapChain::GetBuffer(uint32_t index, Texture** texture)
{
    if (!texture)
        return Result::InvalidArg;
    *texture = nullptr;
    if (index != 0 || !m_buffer)
        return Result::NotFound;
    m_buffer->AddRef();
    *texture = m_buffer;
    return Result::Ok;
}

Result SwapChain::ResizeBuffers(uint32_t bufferCount, uint32_t width, uint32_t height, uint32_t format, uint32_t)
{
    if (m_device->IsRemoved())
        return m_device->GetDeviceRemovedReason();
    SwapChainDesc1 next = m_desc;
    if (bufferCount != 0)
        next.bufferCount = bufferCount;
    if (width != 0)
        next.width = width;
    if (height != 0)
        next.height = height;
    if (format != 0) {
        if (SurfaceFormatsFor(format).empty())
            return Result::InvalidArg;
        next.format = format;
    }
    const bool surfaceChange = next.format != m_desc.format || next.bufferCount != m_desc.bufferCount;
    m_desc = next;
    const Result r = MakeBuffers();
    // The window's own size decides the surface; it is made again when that changed.
    m_outOfDate = true;
    if (surfaceChange)
        DestroySwapchain();
    return r;
}

Result SwapChain::SetFullscreenState(bool fullscreen)
{
    m_fullscreen = fullscreen;
    return Result::Ok;
}

Result SwapChain::Present(uint32_t, uint32_t)
{
    if (m_device->IsRemoved())
        return m_device->GetDeviceRemovedReason();
    if (m_injected != Result::Ok)
        return m_injected;
    if (!m_buffer)
        return Result::Ok;
    VkDevice vk = m_device->GetVkDevice();
    uint32_t index = 0;
    VkResult vr = VK_ERROR_OUT_OF_DATE_KHR;
    for (int attempt = 0; attempt < 2 && vr == VK_ERROR_OUT_OF_DATE_KHR; ++attempt) {
        if (m_outOfDate || !m_swapchain) {
            DestroySwapchain();
            MakeSwapchain();
        }
        if (!m_swapchain)
            return Result::Ok;
        vr = vkAcquireNextImageKHR(vk, m_swapchain, kAcquireTimeoutNs, VK_NULL_HANDLE, m_acquired, &index);
        if (vr == VK_ERROR_OUT_OF_DATE_KHR)
            m_outOfDate = true;
    }
    if (vr == VK_ERROR_DEVICE_LOST) {
        m_device->SetRemoved(Result::DeviceRemoved);
        return m_device->GetDeviceRemovedReason();
    }
    if (vr != VK_SUCCESS && vr != VK_SUBOPTIMAL_KHR) {
        // Timed out, or a surface that went away: this frame is not shown.
        if (vr == VK_ERROR_SURFACE_LOST_KHR)
            DestroySwapchain();
        return Result::Ok;
    }
    vkWaitForFences(vk, 1, &m_acquired, VK_TRUE, kAcquireTimeoutNs);
    vkResetFences(vk, 1, &m_acquired);

    ImmediateContext* context = m_device->GetImmediateContext();
    Texture* source = m_buffer;
    if (m_resolved) {
        context->ResolveSubresource(m_resolved, 0, m_buffer, 0, m_desc.format);
        source = m_resolved;
    }
    context->Track(source, VK_PIPELINE_STAGE_2_ALL_TRANSFER_BIT, VK_ACCESS_2_TRANSFER_READ_BIT, false);
    VkCommandBuffer cb = context->GetCommandBuffer();
    if (!cb)
        return m_device->GetDeviceRemovedReason();
    VkImage image = m_images[index];
    ImageBarrier(cb, image, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_PIPELINE_STAGE_2_NONE,
                 0, VK_PIPELINE_STAGE_2_BLIT_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT);
    VkImageBlit blit{};
    blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    blit.srcOffsets[1] = {int32_t(source->GetWidth()), int32_t(source->GetHeight()), 1};
    blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
    blit.dstOffsets[1] = {int32_t(m_extent.width), int32_t(m_extent.height), 1};
    const bool sameSize = source->GetWidth() == m_extent.width && source->GetHeight() == m_extent.height;
    vkCmdBlitImage(cb, source->GetImage(), VK_IMAGE_LAYOUT_GENERAL, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                   &blit, sameSize ? VK_FILTER_NEAREST : VK_FILTER_LINEAR);
    ImageBarrier(cb, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, VK_IMAGE_LAYOUT_PRESENT_SRC_KHR,
                 VK_PIPELINE_STAGE_2_BLIT_BIT, VK_ACCESS_2_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_2_NONE, 0);
    const uint64_t serial = context->GetRecordingSerial();
    context->Flush();
    if (!context->WaitForSerial(serial))
        return m_device->GetDeviceRemovedReason();

    auto present = VkStruct<VkPresentInfoKHR>(VK_STRUCTURE_TYPE_PRESENT_INFO_KHR);
    present.swapchainCount = 1;
    present.pSwapchains = &m_swapchain;
    present.pImageIndices = &index;
    vr = vkQueuePresentKHR(m_device->GetQueue(), &present);
    if (vr == VK_ERROR_DEVICE_LOST) {
        m_device->SetRemoved(Result::DeviceRemoved);
        return m_device->GetDeviceRemovedReason();
    }
    if (vr == VK_SUBOPTIMAL_KHR || vr == VK_ERROR_OUT_OF_DATE_KHR)
        m_outOfDate = true;
    ++m_presentCount;
    return Result::Ok;
}

} // namespace Vellamorph::Platform
