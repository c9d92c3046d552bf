#include "Platform/GPU/VulkanExtensions.h"

#include <cstring>
#include <vector>

namespace Vellamorph::Platform {

bool HasDeviceExtension(VkPhysicalDevice physical, const char* name)
{
    uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(physical, nullptr, &count, extensions.data());
    for (const auto& e : extensions)
        if (std::strcmp(e.extensionName, name) == 0)
            return true;
    return false;
}

} // namespace Vellamorph::Platform
