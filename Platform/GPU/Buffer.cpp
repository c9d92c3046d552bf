#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/VulkanStruct.h"

#include "Platform/GPU/ImmediateContext.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>
#include <cstring>

namespace Vellamorph::Platform {

Buffer::Buffer(Device* device, const BufferDesc& desc) : Resource(device, ResourceDimension::Buffer), m_desc(desc)
{
    m_usage = desc.usage;
    m_cpuAccess = desc.cpuAccessFlags;
    m_bindFlags = desc.bindFlags;
}

Buffer::~Buffer()
{
    if (!m_current.buffer)
        return;
    // Memory still read by submitted commands goes when they have completed.
    m_current.slotLastUse[m_slot] = std::max(m_current.slotLastUse[m_slot], lastUseSerial);
    const uint64_t lastUse = *std::max_element(m_current.slotLastUse.begin(), m_current.slotLastUse.end());
    Device* device = m_device;
    Allocation a = m_current;
    m_device->DeferDestroy(lastUse, [device, a]() mutable {
        vkDestroyBuffer(device->GetVkDevice(), a.buffer, nullptr);
        device->FreeMemory(a.memory);
    });
}

Result Buffer::Init(const SubresourceData* initialData)
{
    const BufferDesc& d = m_desc;
    const char* problem = nullptr;
    const uint32_t shaderBinds = BindFlag::ShaderResource | BindFlag::UnorderedAccess;
    if (d.byteWidth == 0)
        problem = "zero size";
    else if (d.usage == Usage::Default && d.cpuAccessFlags != 0)
        problem = "DEFAULT usage with CPU access";
    else if (d.usage == Usage::Immutable && (!initialData || !initialData->sysMem))
        problem = "IMMUTABLE usage without initial data";
    else if (d.usage == Usage::Immutable && (d.cpuAccessFlags != 0 || (d.bindFlags & BindFlag::UnorderedAccess)))
        problem = "IMMUTABLE usage with CPU or unordered access";
    else if (d.usage == Usage::Dynamic && d.cpuAccessFlags != CpuAccess::Write)
        problem = "DYNAMIC usage without exactly CPU write access";
    else if (d.usage == Usage::Dynamic && (d.bindFlags & (BindFlag::UnorderedAccess | BindFlag::StreamOutput)))
        problem = "DYNAMIC usage with unordered access";
    else if (d.usage == Usage::Staging && (d.bindFlags != 0 || d.cpuAccessFlags == 0))
        problem = "STAGING usage with bind flags or without CPU access";
    else if (d.usage > Usage::Staging)
        problem = "unknown usage";
    else if ((d.bindFlags & BindFlag::ConstantBuffer) && (d.byteWidth % 16 != 0 || d.byteWidth > 65536))
        problem = "constant buffer size not a multiple of 16 or above 65536";
    else if ((d.miscFlags & ResourceMisc::BufferStructured) &&
             (d.structureByteStride == 0 || d.structureByteStride > 2048 || d.byteWidth % d.structureByteStride != 0))
        problem = "structured buffer with a bad stride";
    else if ((d.miscFlags & ResourceMisc::BufferStructured) && (d.miscFlags & ResourceMisc::BufferAllowRawViews))
        problem = "buffer both structured and raw";
    else if ((d.miscFlags & ResourceMisc::BufferAllowRawViews) && d.byteWidth % 4 != 0)
        problem = "raw buffer size not a multiple of 4";
    if (problem) {
        VM_WARNING << "Device::CreateBuffer: " << problem << " (size " << d.byteWidth << ").";
        return Result::InvalidArg;
    }
    if ((d.bindFlags & shaderBinds) && d.byteWidth > m_device->GetStorageBufferLimit()) {
        VM_WARNING << "Device::CreateBuffer: " << d.byteWidth << " bytes exceed the storage-buffer limit of "
                   << m_device->GetStorageBufferLimit() << ".";
        return Result::InvalidArg;
    }
    const Result r = MakeAllocation(1, m_current);
    if (Failed(r)) {
        VM_WARNING << "Device::CreateBuffer: no memory for " << d.byteWidth << " bytes.";
        return r;
    }
    if (initialData && initialData->sysMem) {
        if (m_current.memory.mapped)
            std::memcpy(m_current.memory.mapped, initialData->sysMem, d.byteWidth);
        else
            m_device->GetImmediateContext()->RecordBufferUpload(this, 0, initialData->sysMem, d.byteWidth);
    } else {
        // New memory reads as zero, as it does under the Windows driver model.
        if (m_current.memory.mapped)
            std::memset(m_current.memory.mapped, 0, d.byteWidth);
        else
            m_device->GetImmediateContext()->RecordBufferFill(this, 0);
    }
    return Result::Ok;
}

Result Buffer::MakeAllocation(uint32_t slots, Allocation& a)
{
    const BufferDesc& d = m_desc;
    // Slots start where any view or binding of the buffer may start.
    const VkPhysicalDeviceLimits& limits = m_device->GetProperties().limits;
    const VkDeviceSize align = std::max<VkDeviceSize>({16, limits.minUniformBufferOffsetAlignment,
                                                       limits.minStorageBufferOffsetAlignment,
                                                       limits.minTexelBufferOffsetAlignment});
    a.slotStride = (VkDeviceSize(d.byteWidth) + align - 1) / align * align;
    a.slotLastUse.assign(slots, 0);
    auto info = VkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = slots == 1 ? VkDeviceSize(d.byteWidth) : a.slotStride * slots;
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    if (d.bindFlags & BindFlag::VertexBuffer)
        info.usage |= VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    if (d.bindFlags & BindFlag::IndexBuffer)
        info.usage |= VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    if (d.bindFlags & BindFlag::ConstantBuffer)
        info.usage |= VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    if (d.bindFlags & BindFlag::ShaderResource)
        info.usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_UNIFORM_TEXEL_BUFFER_BIT;
    if (d.bindFlags & BindFlag::UnorderedAccess)
        info.usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_STORAGE_TEXEL_BUFFER_BIT;
    if (d.miscFlags & ResourceMisc::DrawIndirectArgs)
        info.usage |= VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkDevice device = m_device->GetVkDevice();
    if (vkCreateBuffer(device, &info, nullptr, &a.buffer) != VK_SUCCESS) {
        a.buffer = VK_NULL_HANDLE;
        return Result::OutOfMemory;
    }
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(device, a.buffer, &req);
    const bool host = d.usage == Usage::Dynamic || d.usage == Usage::Staging;
    const bool readBack = (d.cpuAccessFlags & CpuAccess::Read) != 0;
    Result r = m_device->AllocateMemory(req, host, readBack, &a.memory);
    if (Succeeded(r) && vkBindBufferMemory(device, a.buffer, a.memory.memory, 0) != VK_SUCCESS)
        r = Result::OutOfMemory;
    if (Failed(r)) {
        vkDestroyBuffer(device, a.buffer, nullptr);
        m_device->FreeMemory(a.memory);
        a = {};
    }
    return r;
}

Result Buffer::Rename(uint64_t completedSerial)
{
    m_current.slotLastUse[m_slot] = std::max(m_current.slotLastUse[m_slot], lastUseSerial);
    const uint32_t slots = uint32_t(m_current.slotLastUse.size());
    for (uint32_t i = 1; i < slots; ++i) {
        const uint32_t slot = (m_slot + i) % slots;
        if (m_current.slotLastUse[slot] <= completedSerial) {
            m_slot = slot;
            lastUseSerial = 0;
            access = {};
            return Result::Ok;
        }
    }
    // Every slot is in use: twice as many slots (up to 16 MiB a block), the old block
    // goes when its last reader has completed.
    const uint32_t grown = m_current.slotStride * slots * 2 <= (16u << 20) ? std::max(4u, slots * 2) : slots;
    Allocation next;
    const Result r = MakeAllocation(grown, next);
    if (Failed(r))
        return r;
    const uint64_t lastUse = *std::max_element(m_current.slotLastUse.begin(), m_current.slotLastUse.end());
    Device* device = m_device;
    Allocation old = m_current;
    m_device->DeferDestroy(lastUse, [device, old]() mutable {
        vkDestroyBuffer(device->GetVkDevice(), old.buffer, nullptr);
        device->FreeMemory(old.memory);
    });
    m_current = std::move(next);
    m_slot = 0;
    lastUseSerial = 0;
    access = {};
    return Result::Ok;
}

} // namespace Vellamorph::Platform
