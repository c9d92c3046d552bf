#pragma once
// Extension queries shared by adapter selection and device creation.
#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

// True when the physical device offers the named device extension.
bool HasDeviceExtension(VkPhysicalDevice physical, const char* name);

} // namespace Vellamorph::Platform
