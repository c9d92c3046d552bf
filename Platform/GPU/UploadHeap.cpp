#include "Platform/GPU/UploadHeap.h"
#include "Platform/GPU/VulkanStruct.h"

#include <algorithm>

namespace Vellamorph::Platform {

namespace {
constexpr VkDeviceSize kChunkBytes = 4u << 20;
}

UploadHeap::~UploadHeap()
{
    for (Chunk& c : m_chunks) {
        vkDestroyBuffer(m_device->GetVkDevice(), c.buffer, nullptr);
        m_device->FreeMemory(c.memory);
    }
}

bool UploadHeap::NewChunk(uint64_t bytes, Chunk* chunk)
{
    auto info = VkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = std::max<VkDeviceSize>(kChunkBytes, (bytes + 15) & ~VkDeviceSize(15));
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    VkDevice device = m_device->GetVkDevice();
    if (vkCreateBuffer(device, &info, nullptr, &chunk->buffer) != VK_SUCCESS)
        return false;
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(device, chunk->buffer, &req);
    if (Failed(m_device->AllocateMemory(req, true, false, &chunk->memory)) ||
        vkBindBufferMemory(device, chunk->buffer, chunk->memory.memory, 0) != VK_SUCCESS) {
        vkDestroyBuffer(device, chunk->buffer, nullptr);
        m_device->FreeMemory(chunk->memory);
        return false;
    }
    chunk->memory.size = info.size;
    return true;
}

bool UploadHeap::Allocate(uint64_t bytes, uint64_t serial, Slice* slice)
{
    bytes = (std::max<uint64_t>(bytes, 1) + 15) & ~uint64_t(15);
    auto fits = [bytes](const Chunk& c) { return c.used + bytes <= c.memory.size; };
    if (m_current == SIZE_MAX || !fits(m_chunks[m_current])) {
        m_current = SIZE_MAX;
        for (size_t i = 0; i < m_chunks.size(); ++i) {
            Chunk& c = m_chunks[i];
            if (c.lastSerial <= m_completed && c.memory.size >= bytes) {
                c.used = 0;
                m_current = i;
                break;
            }
        }
        if (m_current == SIZE_MAX) {
            Chunk c;
            if (!NewChunk(bytes, &c))
                return false;
            m_chunks.push_back(c);
            m_current = m_chunks.size() - 1;
        }
    }
    Chunk& c = m_chunks[m_current];
    slice->buffer = c.buffer;
    slice->offset = c.used;
    slice->data = static_cast<uint8_t*>(c.memory.mapped) + c.used;
    c.used += bytes;
    c.lastSerial = std::max(c.lastSerial, serial);
    return true;
}

void UploadHeap::Release(const Slice& slice, uint64_t serial)
{
    for (Chunk& c : m_chunks)
        if (c.buffer == slice.buffer && c.lastSerial == kPinned)
            c.lastSerial = serial;
}

void UploadHeap::Recycle(uint64_t completedSerial)
{
    m_completed = std::max(m_completed, completedSerial);
    // Keep at most a few idle chunks beyond the current one.
    size_t idle = 0;
    for (size_t i = 0; i < m_chunks.size();) {
        Chunk& c = m_chunks[i];
        if (i != m_current && c.lastSerial <= m_completed && ++idle > 4) {
            vkDestroyBuffer(m_device->GetVkDevice(), c.buffer, nullptr);
            m_device->FreeMemory(c.memory);
            m_chunks.erase(m_chunks.begin() + long(i));
            if (m_current != SIZE_MAX && m_current > i)
                --m_current;
            continue;
        }
        ++i;
    }
}

} // namespace Vellamorph::Platform
