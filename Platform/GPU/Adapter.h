#pragma once
// One Vulkan physical device seen as a DXGI adapter: its description, a feature-level probe
// (no device is built) and memory figures. Made by Factory; holds a reference on it.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <atomic>
#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

class Factory;

class Adapter : public Core::RefCounter {
public:
    const AdapterDesc& GetDesc() const { return m_desc; }

    // The highest feature level a device on this adapter would have: 11_1 when Vulkan 1.3
    // and every feature the layer requires are present, 10_1 when some are missing (such
    // an adapter is listed but refused by device creation). Fails when the adapter has no
    // Vulkan 1.3 at all or a test override says so.
    Result ProbeFeatureLevel(uint32_t* level) const;

    // Display outputs of the adapter. The layer draws headless: always Result::NotFound.
    Result EnumOutputs(uint32_t index) const;

    // Budget and use of device memory (VK_EXT_memory_budget when present, else the heap
    // sizes and what devices of this adapter allocated).
    Result QueryVideoMemoryInfo(uint32_t node, MemorySegmentGroup group, VideoMemoryInfo* info) const;

    Factory* GetFactory() const { return m_factory; }
    VkPhysicalDevice GetPhysicalDevice() const { return m_physical; }
    bool IsSoftware() const { return (m_desc.flags & AdapterFlag::Software) != 0; }

    // Devices report what they allocate, for QueryVideoMemoryInfo.
    void AddAllocated(int64_t bytes) { m_allocated += bytes; }

private:
    friend class Factory;
    Adapter(Factory* factory, VkPhysicalDevice physical, AdapterDesc desc, uint32_t level, bool probeFails);
    ~Adapter() override;

    Factory* m_factory = nullptr;  // owned reference
    VkPhysicalDevice m_physical = VK_NULL_HANDLE;
    AdapterDesc m_desc;
    uint32_t m_featureLevel = 0;
    bool m_probeFails = false;
    std::atomic<int64_t> m_allocated{0};
};

} // namespace Vellamorph::Platform
