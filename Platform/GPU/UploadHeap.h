#pragma once
// Mappable memory for data on its way to the GPU (UpdateSubresource, initial data, dynamic
// texture maps, clear patterns): chunks handed out linearly and recycled once the
// submission that read them has completed.
#include "Platform/GPU/Device.h"

#include <cstdint>
#include <vector>

namespace Vellamorph::Platform {

class UploadHeap {
public:
    struct Slice {
        VkBuffer buffer = VK_NULL_HANDLE;
        VkDeviceSize offset = 0;
        void* data = nullptr;
    };

    explicit UploadHeap(Device* device) : m_device(device) {}
    ~UploadHeap();
    UploadHeap(const UploadHeap&) = delete;
    UploadHeap& operator=(const UploadHeap&) = delete;

    // Serial of a slice the CPU is still writing (a mapped dynamic texture).
    static constexpr uint64_t kPinned = UINT64_MAX;

    // 'bytes' of upload memory aligned to 16, read by submission 'serial'.
    bool Allocate(uint64_t bytes, uint64_t serial, Slice* slice);
    // Unpins a slice allocated with kPinned: it is read by submission 'serial'.
    void Release(const Slice& slice, uint64_t serial);
    // Chunks whose last reader has completed become free again.
    void Recycle(uint64_t completedSerial);

private:
    struct Chunk {
        VkBuffer buffer = VK_NULL_HANDLE;
        MemoryBlock memory;
        VkDeviceSize used = 0;
        uint64_t lastSerial = 0;
    };
    bool NewChunk(uint64_t bytes, Chunk* chunk);

    Device* m_device;  // not owned: the heap lives inside the device's context
    std::vector<Chunk> m_chunks;
    size_t m_current = SIZE_MAX;
    uint64_t m_completed = 0;
};

} // namespace Vellamorph::Platform
