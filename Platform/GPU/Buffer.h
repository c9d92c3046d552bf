#pragma once
// A GPU buffer (vertex, index, constant, structured, raw, indirect-argument or staging).
// DEFAULT and IMMUTABLE buffers live in device memory; DYNAMIC and STAGING buffers in
// mappable memory. A DYNAMIC buffer mapped with WriteDiscard moves to a fresh slot of its
// memory (renaming): commands recorded earlier keep reading the old slot, which is reused
// once the GPU is done with it. The slots of a buffer share one Vulkan buffer that grows by
// doubling, so a buffer discarded every draw makes few allocations. Whoever records a use
// of the buffer takes the current Vulkan buffer and offset at that moment.
#include "Platform/GPU/Device.h"
#include "Platform/GPU/Resource.h"

#include <vector>

namespace Vellamorph::Platform {

class Buffer : public Resource {
public:
    const BufferDesc& GetDesc() const { return m_desc; }

    // Layer internals.
    VkBuffer GetVkBuffer() const { return m_current.buffer; }
    VkDeviceSize GetOffset() const { return VkDeviceSize(m_slot) * m_current.slotStride; }
    void* GetMapped() const
    {
        return m_current.memory.mapped ? static_cast<uint8_t*>(m_current.memory.mapped) + GetOffset() : nullptr;
    }
    // Moves to a slot the GPU no longer reads, for a discarding map; the memory of the old
    // slot stays untouched until the submissions that use it have completed.
    Result Rename(uint64_t completedSerial);

private:
    friend class Device;
    struct Allocation {
        VkBuffer buffer = VK_NULL_HANDLE;
        MemoryBlock memory;
        VkDeviceSize slotStride = 0;
        std::vector<uint64_t> slotLastUse;  // per slot: the last submission that used it
    };
    Buffer(Device* device, const BufferDesc& desc);
    ~Buffer() override;
    Result Init(const SubresourceData* initialData);
    Result MakeAllocation(uint32_t slots, Allocation& a);

    BufferDesc m_desc;
    Allocation m_current;
    uint32_t m_slot = 0;
};

} // namespace Vellamorph::Platform
