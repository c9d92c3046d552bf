#pragma once
// A GPU buffer (vertex, index, constant, structured, raw, indirect-argument or staging).
// DEFAULT and IMMUTABLE buffers live in device memory; DYNAMIC and STAGING buffers in
// mappable memory. A DYNAMIC buffer mapped with WriteDiscard gets fresh memory (renaming):
// commands recorded earlier keep reading the old memory, which is recycled once the GPU is
// done with it. Views of buffers resolve the current Vulkan buffer when they are used.
#include "Platform/GPU/Device.h"
#include "Platform/GPU/Resource.h"

#include <vector>

namespace Vellamorph::Platform {

class Buffer : public Resource {
public:
    const BufferDesc& GetDesc() const { return m_desc; }

    // Layer internals.
    struct Allocation {
        VkBuffer buffer = VK_NULL_HANDLE;
        MemoryBlock memory;
        uint64_t lastUseSerial = 0;
    };
    VkBuffer GetVkBuffer() const { return m_current.buffer; }
    void* GetMapped() const { return m_current.memory.mapped; }
    const Allocation& GetCurrent() const { return m_current; }
    // Gives the buffer fresh memory for a discarding map; the old memory is kept until the
    // submission that last used it ('lastUse') has completed.
    Result Rename(uint64_t completedSerial);

private:
    friend class Device;
    Buffer(Device* device, const BufferDesc& desc);
    ~Buffer() override;
    Result Init(const SubresourceData* initialData);
    Result MakeAllocation(Allocation& a);

    BufferDesc m_desc;
    Allocation m_current;
    std::vector<Allocation> m_retired;  // earlier memory of a renamed buffer
};

} // namespace Vellamorph::Platform
