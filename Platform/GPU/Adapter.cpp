#include "Platform/GPU/Adapter.h"
#include "Platform/GPU/VulkanStruct.h"

#include "Platform/GPU/Factory.h"
#include "Platform/GPU/VulkanExtensions.h"

#include <algorithm>

namespace Vellamorph::Platform {

Adapter::Adapter(Factory* factory, VkPhysicalDevice physical, AdapterDesc desc, uint32_t level, bool probeFails)
    : m_factory(factory), m_physical(physical), m_desc(std::move(desc)), m_featureLevel(level), m_probeFails(probeFails)
{
    m_factory->AddRef();
}

Adapter::~Adapter()
{
    Core::SafeRelease(m_factory);
}

Result Adapter::ProbeFeatureLevel(uint32_t* level) const
{
    if (m_probeFails || !m_physical)
        return Result::Unsupported;
    if (level)
        *level = m_featureLevel;
    return Result::Ok;
}

Result Adapter::EnumOutputs(uint32_t) const
{
    return Result::NotFound;
}

Result Adapter::QueryVideoMemoryInfo(uint32_t node, MemorySegmentGroup group, VideoMemoryInfo* info) const
{
    if (!info || node != 0 || !m_physical)
        return Result::InvalidArg;
    auto budget = VkStruct<VkPhysicalDeviceMemoryBudgetPropertiesEXT>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_MEMORY_BUDGET_PROPERTIES_EXT);
    auto memory = VkStruct<VkPhysicalDeviceMemoryProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_MEMORY_PROPERTIES_2, nullptr);
    if (HasDeviceExtension(m_physical, VK_EXT_MEMORY_BUDGET_EXTENSION_NAME))
        memory.pNext = &budget;
    vkGetPhysicalDeviceMemoryProperties2(m_physical, &memory);
    // Without the budget extension the structure stays zero: fall back to heap sizes.
    *info = {};
    const auto& props = memory.memoryProperties;
    for (uint32_t i = 0; i < props.memoryHeapCount; ++i) {
        const bool local = (props.memoryHeaps[i].flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT) != 0;
        if (local != (group == MemorySegmentGroup::Local))
            continue;
        info->budget += budget.heapBudget[i] ? budget.heapBudget[i] : props.memoryHeaps[i].size;
        info->currentUsage += budget.heapUsage[i];
    }
    if (info->currentUsage == 0 && group == MemorySegmentGroup::Local)
        info->currentUsage = uint64_t(std::max<int64_t>(0, m_allocated.load()));
    info->availableForReservation = info->budget / 2;
    return Result::Ok;
}

} // namespace Vellamorph::Platform
