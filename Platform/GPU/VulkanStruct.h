#pragma once
// Zero-initialised Vulkan structure with its type and chain pointer set.
#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

template <class T>
T VkStruct(VkStructureType type, const void* next = nullptr)
{
    T s{};
    s.sType = type;
    s.pNext = const_cast<void*>(next);
    return s;
}

} // namespace Vellamorph::Platform
