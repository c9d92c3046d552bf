#pragma once
// An event, timestamp or timestamp-disjoint query. Timestamps are Vulkan timestamps in ticks
// of the device's timestamp period; the disjoint query answers the matching frequency
// (1e9 / period) and never "disjoint" (Vulkan has no such notion). Occlusion queries come
// with draws.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

class Device;

class Query : public Core::RefCounter {
public:
    const QueryDesc& GetDesc() const { return m_desc; }
    // Bytes GetData delivers: 4 (event, BOOL), 8 (timestamp, occlusion), 16 (disjoint).
    uint32_t GetDataSize() const;

    // Layer internals, driven by ImmediateContext.
    enum class State { Idle, Building, Issued };
    State state = State::Idle;
    uint64_t issueSerial = 0;   // submission that ends the query
    VkQueryPool GetPool() const { return m_pool; }

private:
    friend class Device;
    Query(Device* device, const QueryDesc& desc);
    ~Query() override;
    Result Init();

    Device* m_device = nullptr;  // owned reference
    QueryDesc m_desc;
    VkQueryPool m_pool = VK_NULL_HANDLE;
};

} // namespace Vellamorph::Platform
