#pragma once
// Vulkan surfaces over native windows, for swap chains. Only windows on a real display have
// one; the offscreen driver's windows are never shown and make none.
#include "Platform/Window/NativeWindow.h"

#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

// A surface of the window on the instance (which must enable the surface extensions);
// false, with a log line, when the window cannot carry one.
bool CreateVulkanSurface(WindowHandle window, VkInstance instance, VkSurfaceKHR* surface);
// The size of the window's drawable area in pixels; false for an unknown window.
bool GetDrawableSize(WindowHandle window, int32_t& width, int32_t& height);

} // namespace Vellamorph::Platform
