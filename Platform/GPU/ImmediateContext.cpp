#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/VulkanStruct.h"

#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/DepthStencilView.h"
#include "Platform/GPU/Device.h"
#include "Platform/GPU/Query.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Platform/GPU/Texture.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Vellamorph::Platform {

namespace {

constexpr VkPipelineStageFlags2 kTransfer = VK_PIPELINE_STAGE_2_ALL_TRANSFER_BIT;

struct Sub {
    uint32_t mip;
    uint32_t slice;
};
Sub Split(const Texture* t, uint32_t subresource)
{
    return {subresource % t->GetMipLevels(), subresource / t->GetMipLevels()};
}

// The aspect a copy moves: depth only for depth images (their stencil is not copied).
VkImageAspectFlags CopyAspect(const Texture* t)
{
    return t->IsDepth() ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
}

VkImageSubresourceLayers Layers(const Texture* t, Sub s, VkImageAspectFlags aspect)
{
    const bool is3D = t->GetDimension() == ResourceDimension::Texture3D;
    return {aspect, s.mip, is3D ? 0 : s.slice, 1};
}

// Checks a box against a mip of a texture (null: the whole mip); compressed boxes must
// start on a block and end on a block or at the edge.
bool ResolveBox(const Texture* t, uint32_t mip, const Box* in, Box* out)
{
    const uint32_t w = t->MipWidth(mip), h = t->MipHeight(mip), d = t->MipDepth(mip);
    if (!in) {
        *out = {0, 0, 0, w, h, d};
        return true;
    }
    *out = *in;
    if (out->left >= out->right || out->top >= out->bottom || out->front >= out->back || out->right > w ||
        out->bottom > h || out->back > d)
        return false;
    const uint32_t bs = t->GetFormatInfo().blockSize;
    if (bs > 1 && (out->left % bs || out->top % bs || (out->right % bs && out->right != w) ||
                   (out->bottom % bs && out->bottom != h)))
        return false;
    return true;
}

} // namespace

ImmediateContext::ImmediateContext(Device* device) : m_device(device), m_upload(device) {}

ImmediateContext::~ImmediateContext()
{
    ClearState();
    VkDevice device = m_device->GetVkDevice();
    if (m_pool)
        vkDestroyCommandPool(device, m_pool, nullptr);
    if (m_timeline)
        vkDestroySemaphore(device, m_timeline, nullptr);
}

bool ImmediateContext::Init()
{
    VkDevice device = m_device->GetVkDevice();
    auto pool = VkStruct<VkCommandPoolCreateInfo>(VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO);
    pool.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT | VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
    pool.queueFamilyIndex = m_device->GetQueueFamily();
    if (vkCreateCommandPool(device, &pool, nullptr, &m_pool) != VK_SUCCESS) {
        m_pool = VK_NULL_HANDLE;
        return false;
    }
    auto type = VkStruct<VkSemaphoreTypeCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_TYPE_CREATE_INFO);
    type.semaphoreType = VK_SEMAPHORE_TYPE_TIMELINE;
    type.initialValue = 0;
    auto semaphore = VkStruct<VkSemaphoreCreateInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO, &type);
    if (vkCreateSemaphore(device, &semaphore, nullptr, &m_timeline) != VK_SUCCESS) {
        m_timeline = VK_NULL_HANDLE;
        return false;
    }
    return true;
}

bool ImmediateContext::Alive() const
{
    return !m_device->IsRemoved();
}

// ---- submission -------------------------------------------------------------------------

VkCommandBuffer ImmediateContext::GetCommandBuffer()
{
    if (m_endRenderPass)
        m_endRenderPass();
    if (m_recordingSlot != SIZE_MAX)
        return m_slots[m_recordingSlot].buffer;
    const uint64_t completed = GetCompletedSerial();
    for (size_t i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].serial <= completed) {
            m_recordingSlot = i;
            break;
        }
    if (m_recordingSlot == SIZE_MAX) {
        auto info = VkStruct<VkCommandBufferAllocateInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO);
        info.commandPool = m_pool;
        info.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        info.commandBufferCount = 1;
        CommandSlot slot;
        if (vkAllocateCommandBuffers(m_device->GetVkDevice(), &info, &slot.buffer) != VK_SUCCESS) {
            m_device->SetRemoved(Result::DeviceHung);
            return VK_NULL_HANDLE;
        }
        m_slots.push_back(slot);
        m_recordingSlot = m_slots.size() - 1;
    }
    CommandSlot& slot = m_slots[m_recordingSlot];
    slot.serial = m_recordingSerial;
    vkResetCommandBuffer(slot.buffer, 0);
    auto begin = VkStruct<VkCommandBufferBeginInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO);
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(slot.buffer, &begin);
    return slot.buffer;
}

void ImmediateContext::Flush()
{
    if (m_endRenderPass)
        m_endRenderPass();
    if (m_recordingSlot == SIZE_MAX)
        return;
    CommandSlot& slot = m_slots[m_recordingSlot];
    m_recordingSlot = SIZE_MAX;
    // What the GPU wrote becomes visible to mapped reads once the submission completes.
    auto host = VkStruct<VkMemoryBarrier2>(VK_STRUCTURE_TYPE_MEMORY_BARRIER_2);
    host.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    host.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
    host.dstStageMask = VK_PIPELINE_STAGE_2_HOST_BIT;
    host.dstAccessMask = VK_ACCESS_2_HOST_READ_BIT | VK_ACCESS_2_HOST_WRITE_BIT;
    auto dep = VkStruct<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dep.memoryBarrierCount = 1;
    dep.pMemoryBarriers = &host;
    vkCmdPipelineBarrier2(slot.buffer, &dep);
    vkEndCommandBuffer(slot.buffer);
    if (!Alive()) {
        slot.serial = 0;  // never submitted: free again
        return;
    }
    auto cb = VkStruct<VkCommandBufferSubmitInfo>(VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO);
    cb.commandBuffer = slot.buffer;
    auto signal = VkStruct<VkSemaphoreSubmitInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO);
    signal.semaphore = m_timeline;
    signal.value = m_recordingSerial;
    signal.stageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    auto submit = VkStruct<VkSubmitInfo2>(VK_STRUCTURE_TYPE_SUBMIT_INFO_2);
    submit.commandBufferInfoCount = 1;
    submit.pCommandBufferInfos = &cb;
    submit.signalSemaphoreInfoCount = 1;
    submit.pSignalSemaphoreInfos = &signal;
    const VkResult vr = vkQueueSubmit2(m_device->GetQueue(), 1, &submit, VK_NULL_HANDLE);
    ++m_recordingSerial;
    if (vr != VK_SUCCESS) {
        VM_WARNING << "ImmediateContext::Flush: submission failed (VkResult " << int(vr) << ").";
        m_device->SetRemoved(vr == VK_ERROR_DEVICE_LOST ? Result::DeviceHung : Result::DriverInternalError);
    }
}

uint64_t ImmediateContext::GetCompletedSerial()
{
    if (!m_timeline)
        return m_completedSerial;
    uint64_t value = 0;
    const VkResult vr = vkGetSemaphoreCounterValue(m_device->GetVkDevice(), m_timeline, &value);
    if (vr == VK_ERROR_DEVICE_LOST)
        m_device->SetRemoved(Result::DeviceHung);
    else if (vr == VK_SUCCESS && value > m_completedSerial) {
        m_completedSerial = value;
        m_upload.Recycle(value);
        m_device->CollectGarbage(value);
    }
    return m_completedSerial;
}

bool ImmediateContext::WaitForSerial(uint64_t serial)
{
    if (serial >= m_recordingSerial)
        Flush();
    if (serial >= m_recordingSerial)  // nothing was recorded for it
        serial = m_recordingSerial - 1;
    // A GPU that makes no progress for 30 s counts as hung, as a driver timeout would.
    for (int tries = 0; tries < 30; ++tries) {
        if (!Alive())
            return false;
        if (GetCompletedSerial() >= serial)
            return true;
        auto wait = VkStruct<VkSemaphoreWaitInfo>(VK_STRUCTURE_TYPE_SEMAPHORE_WAIT_INFO);
        wait.semaphoreCount = 1;
        wait.pSemaphores = &m_timeline;
        wait.pValues = &serial;
        const VkResult vr = vkWaitSemaphores(m_device->GetVkDevice(), &wait, 1000000000ull);
        if (vr == VK_ERROR_DEVICE_LOST) {
            m_device->SetRemoved(Result::DeviceHung);
            return false;
        }
    }
    if (GetCompletedSerial() >= serial)
        return true;
    VM_WARNING << "ImmediateContext: the GPU made no progress for 30 seconds; the device counts as hung.";
    m_device->SetRemoved(Result::DeviceHung);
    return false;
}

bool ImmediateContext::WaitIdle()
{
    Flush();
    return WaitForSerial(m_recordingSerial - 1);
}

void ImmediateContext::Track(Resource* resource, VkPipelineStageFlags2 stages, VkAccessFlags2 access, bool write)
{
    VkCommandBuffer cb = GetCommandBuffer();
    AccessState& state = resource->access;
    const bool hazard = state.writeStages != 0 || (write && state.readStages != 0);
    if (hazard && cb) {
        auto barrier = VkStruct<VkMemoryBarrier2>(VK_STRUCTURE_TYPE_MEMORY_BARRIER_2);
        barrier.srcStageMask = state.writeStages | state.readStages;
        barrier.srcAccessMask = state.writeAccess;
        barrier.dstStageMask = stages;
        barrier.dstAccessMask = access;
        auto dep = VkStruct<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
        dep.memoryBarrierCount = 1;
        dep.pMemoryBarriers = &barrier;
        vkCmdPipelineBarrier2(cb, &dep);
        state = {};
    }
    if (write) {
        state.writeStages |= stages;
        state.writeAccess |= access;
    } else {
        state.readStages |= stages;
    }
    resource->lastUseSerial = m_recordingSerial;
}

void ImmediateContext::RecordBufferFill(Buffer* dst, uint32_t value)
{
    Track(dst, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
    vkCmdFillBuffer(GetCommandBuffer(), dst->GetVkBuffer(), dst->GetOffset(), dst->GetDesc().byteWidth & ~3u, value);
}

void ImmediateContext::InitImageLayout(Texture* texture, bool clear)
{
    VkCommandBuffer cb = GetCommandBuffer();
    if (!cb)
        return;
    auto barrier = VkStruct<VkImageMemoryBarrier2>(VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2);
    barrier.srcStageMask = VK_PIPELINE_STAGE_2_NONE;
    barrier.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
    barrier.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
    barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    barrier.newLayout = VK_IMAGE_LAYOUT_GENERAL;
    barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = texture->GetImage();
    barrier.subresourceRange = {texture->GetAspect(), 0, VK_REMAINING_MIP_LEVELS, 0, VK_REMAINING_ARRAY_LAYERS};
    auto dep = VkStruct<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dep.imageMemoryBarrierCount = 1;
    dep.pImageMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(cb, &dep);
    texture->lastUseSerial = m_recordingSerial;
    if (!clear || texture->GetFormatInfo().blockSize > 1)
        return;
    Track(texture, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
    const VkImageSubresourceRange all{texture->GetAspect(), 0, VK_REMAINING_MIP_LEVELS, 0, VK_REMAINING_ARRAY_LAYERS};
    if (texture->IsDepth()) {
        const VkClearDepthStencilValue zero{0.0f, 0};
        vkCmdClearDepthStencilImage(cb, texture->GetImage(), VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &all);
    } else {
        const VkClearColorValue zero{};
        vkCmdClearColorImage(cb, texture->GetImage(), VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &all);
    }
}

VkBuffer ImmediateContext::MakeScratchBuffer(uint64_t bytes)
{
    VkDevice device = m_device->GetVkDevice();
    auto info = VkStruct<VkBufferCreateInfo>(VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO);
    info.size = std::max<uint64_t>(bytes, 16);
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    VkBuffer buffer = VK_NULL_HANDLE;
    if (vkCreateBuffer(device, &info, nullptr, &buffer) != VK_SUCCESS)
        return VK_NULL_HANDLE;
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(device, buffer, &req);
    MemoryBlock memory;
    if (Failed(m_device->AllocateMemory(req, false, false, &memory)) ||
        vkBindBufferMemory(device, buffer, memory.memory, 0) != VK_SUCCESS) {
        vkDestroyBuffer(device, buffer, nullptr);
        m_device->FreeMemory(memory);
        return VK_NULL_HANDLE;
    }
    Device* owner = m_device;
    m_device->DeferDestroy(m_recordingSerial, [owner, buffer, memory]() mutable {
        vkDestroyBuffer(owner->GetVkDevice(), buffer, nullptr);
        owner->FreeMemory(memory);
    });
    return buffer;
}

// ---- uploads ----------------------------------------------------------------------------

void ImmediateContext::RecordBufferUpload(Buffer* dst, uint64_t offset, const void* data, uint64_t size)
{
    UploadHeap::Slice slice;
    if (!m_upload.Allocate(size, m_recordingSerial, &slice)) {
        VM_WARNING << "ImmediateContext: no upload memory for " << size << " bytes.";
        return;
    }
    std::memcpy(slice.data, data, size);
    Track(dst, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
    const VkBufferCopy region{slice.offset, dst->GetOffset() + offset, size};
    vkCmdCopyBuffer(GetCommandBuffer(), slice.buffer, dst->GetVkBuffer(), 1, &region);
}

void ImmediateContext::RecordTextureUpload(Texture* dst, uint32_t subresource, const Box* box, const void* data,
                                           uint32_t rowPitch, uint32_t depthPitch)
{
    const Sub s = Split(dst, subresource);
    Box b;
    if (!ResolveBox(dst, s.mip, box, &b)) {
        VM_WARNING << "ImmediateContext::UpdateSubresource: the box lies outside the subresource.";
        return;
    }
    const FormatInfo& f = dst->GetFormatInfo();
    const uint64_t rowBytes = FormatTable::RowBytes(f, b.right - b.left);
    const uint32_t rows = FormatTable::BlockRows(f, b.bottom - b.top);
    const uint32_t depth = b.back - b.front;
    const uint64_t size = rowBytes * rows * depth;
    UploadHeap::Slice slice;
    if (!m_upload.Allocate(size, m_recordingSerial, &slice)) {
        VM_WARNING << "ImmediateContext: no upload memory for " << size << " bytes.";
        return;
    }
    for (uint32_t z = 0; z < depth; ++z)
        for (uint32_t y = 0; y < rows; ++y)
            std::memcpy(static_cast<uint8_t*>(slice.data) + (uint64_t(z) * rows + y) * rowBytes,
                        static_cast<const uint8_t*>(data) + uint64_t(z) * depthPitch + uint64_t(y) * rowPitch,
                        rowBytes);
    Track(dst, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
    VkCommandBuffer cb = GetCommandBuffer();
    if (dst->IsStaging()) {
        const Texture::Layout l = dst->GetLayout(subresource);
        std::vector<VkBufferCopy> regions;
        for (uint32_t z = 0; z < depth; ++z)
            for (uint32_t y = 0; y < rows; ++y)
                regions.push_back({slice.offset + (uint64_t(z) * rows + y) * rowBytes,
                                   l.offset + uint64_t(b.front + z) * l.depthPitch +
                                       uint64_t(b.top / f.blockSize + y) * l.rowPitch +
                                       uint64_t(b.left / f.blockSize) * f.blockBytes,
                                   rowBytes});
        vkCmdCopyBuffer(cb, slice.buffer, dst->GetStagingBuffer(), uint32_t(regions.size()), regions.data());
        return;
    }
    VkBufferImageCopy region{};
    region.bufferOffset = slice.offset;
    region.imageSubresource = Layers(dst, s, CopyAspect(dst));
    region.imageOffset = {int32_t(b.left), int32_t(b.top), int32_t(b.front)};
    region.imageExtent = {b.right - b.left, b.bottom - b.top, depth};
    vkCmdCopyBufferToImage(cb, slice.buffer, dst->GetImage(), VK_IMAGE_LAYOUT_GENERAL, 1, &region);
}

void ImmediateContext::UpdateSubresource(Resource* dst, uint32_t dstSubresource, const Box* dstBox, const void* data,
                                         uint32_t rowPitch, uint32_t depthPitch)
{
    if (!Alive() || !dst || !data)
        return;
    if (dst->GetUsage() != Usage::Default && dst->GetUsage() != Usage::Staging) {
        VM_WARNING << "ImmediateContext::UpdateSubresource: only DEFAULT and STAGING resources take updates.";
        return;
    }
    if (dst->GetDimension() == ResourceDimension::Buffer) {
        Buffer* b = static_cast<Buffer*>(dst);
        const uint32_t width = b->GetDesc().byteWidth;
        const uint32_t left = dstBox ? dstBox->left : 0;
        const uint32_t right = dstBox ? dstBox->right : width;
        if (dstSubresource != 0 || left >= right || right > width) {
            VM_WARNING << "ImmediateContext::UpdateSubresource: the range lies outside the buffer.";
            return;
        }
        RecordBufferUpload(b, left, data, right - left);
        return;
    }
    Texture* t = static_cast<Texture*>(dst);
    if (dstSubresource >= t->GetSubresourceCount() || t->GetSampleCount() > 1) {
        VM_WARNING << "ImmediateContext::UpdateSubresource: no such subresource, or a multisampled texture.";
        return;
    }
    RecordTextureUpload(t, dstSubresource, dstBox, data, rowPitch, depthPitch);
}

// ---- copies -----------------------------------------------------------------------------

void ImmediateContext::CopyResource(Resource* dst, Resource* src)
{
    if (!Alive() || !dst || !src || dst == src)
        return;
    if (dst->GetDimension() != src->GetDimension() || dst->GetUsage() == Usage::Immutable) {
        VM_WARNING << "ImmediateContext::CopyResource: resources of different kinds, or an immutable destination.";
        return;
    }
    if (dst->GetDimension() == ResourceDimension::Buffer) {
        Buffer* d = static_cast<Buffer*>(dst);
        Buffer* s = static_cast<Buffer*>(src);
        if (d->GetDesc().byteWidth != s->GetDesc().byteWidth) {
            VM_WARNING << "ImmediateContext::CopyResource: buffers of different sizes.";
            return;
        }
        CopySubresourceRegion(dst, 0, 0, 0, 0, src, 0, nullptr);
        return;
    }
    Texture* d = static_cast<Texture*>(dst);
    Texture* s = static_cast<Texture*>(src);
    if (d->GetWidth() != s->GetWidth() || d->GetHeight() != s->GetHeight() || d->GetDepth() != s->GetDepth() ||
        d->GetMipLevels() != s->GetMipLevels() || d->GetArraySize() != s->GetArraySize() ||
        d->GetSampleCount() != s->GetSampleCount()) {
        VM_WARNING << "ImmediateContext::CopyResource: textures of different shapes.";
        return;
    }
    for (uint32_t sub = 0; sub < s->GetSubresourceCount(); ++sub) {
        Box box;
        ResolveBox(s, sub % s->GetMipLevels(), nullptr, &box);
        CopyTextureRegion(d, sub, 0, 0, 0, s, sub, box);
    }
}

void ImmediateContext::CopySubresourceRegion(Resource* dst, uint32_t dstSubresource, uint32_t dstX, uint32_t dstY,
                                             uint32_t dstZ, Resource* src, uint32_t srcSubresource, const Box* srcBox)
{
    if (!Alive() || !dst || !src)
        return;
    if (dst->GetDimension() != src->GetDimension() || dst->GetUsage() == Usage::Immutable) {
        VM_WARNING << "ImmediateContext::CopySubresourceRegion: resources of different kinds, or an immutable "
                      "destination.";
        return;
    }
    if (dst->GetDimension() == ResourceDimension::Buffer) {
        Buffer* d = static_cast<Buffer*>(dst);
        Buffer* s = static_cast<Buffer*>(src);
        const uint32_t left = srcBox ? srcBox->left : 0;
        const uint32_t right = srcBox ? srcBox->right : s->GetDesc().byteWidth;
        const uint64_t size = right > left ? right - left : 0;
        const bool overlap = d == s && dstX < right && uint64_t(dstX) + size > left;
        if (dstSubresource != 0 || srcSubresource != 0 || size == 0 || right > s->GetDesc().byteWidth ||
            uint64_t(dstX) + size > d->GetDesc().byteWidth || overlap) {
            VM_WARNING << "ImmediateContext::CopySubresourceRegion: the range lies outside a buffer or overlaps.";
            return;
        }
        Track(s, kTransfer, VK_ACCESS_2_TRANSFER_READ_BIT, false);
        Track(d, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
        const VkBufferCopy region{s->GetOffset() + left, d->GetOffset() + dstX, size};
        vkCmdCopyBuffer(GetCommandBuffer(), s->GetVkBuffer(), d->GetVkBuffer(), 1, &region);
        return;
    }
    Texture* d = static_cast<Texture*>(dst);
    Texture* s = static_cast<Texture*>(src);
    Box box;
    if (srcSubresource >= s->GetSubresourceCount() || dstSubresource >= d->GetSubresourceCount() ||
        !ResolveBox(s, Split(s, srcSubresource).mip, srcBox, &box)) {
        VM_WARNING << "ImmediateContext::CopySubresourceRegion: no such subresource, or the box lies outside it.";
        return;
    }
    CopyTextureRegion(d, dstSubresource, dstX, dstY, dstZ, s, srcSubresource, box);
}

void ImmediateContext::CopyTextureRegion(Texture* dst, uint32_t dstSub, uint32_t dstX, uint32_t dstY, uint32_t dstZ,
                                         Texture* src, uint32_t srcSub, const Box& box)
{
    const FormatInfo& sf = src->GetFormatInfo();
    const FormatInfo& df = dst->GetFormatInfo();
    const Sub ss = Split(src, srcSub);
    const Sub ds = Split(dst, dstSub);
    // The copied region in blocks; the destination may use another block size (BC <-> uint).
    const uint32_t blocksW = (box.right - box.left + sf.blockSize - 1) / sf.blockSize;
    const uint32_t blocksH = (box.bottom - box.top + sf.blockSize - 1) / sf.blockSize;
    const uint32_t depth = box.back - box.front;
    const char* problem = nullptr;
    if (sf.blockBytes != df.blockBytes)
        problem = "formats of different texel sizes";
    else if (src->GetSampleCount() != dst->GetSampleCount() ||
             (src->GetSampleCount() > 1 && (src->IsStaging() || dst->IsStaging())))
        problem = "sample counts differ";
    else if (dstX % df.blockSize || dstY % df.blockSize ||
             uint64_t(dstX) + uint64_t(blocksW) * df.blockSize > ((dst->MipWidth(ds.mip) + df.blockSize - 1) / df.blockSize) * df.blockSize ||
             uint64_t(dstY) + uint64_t(blocksH) * df.blockSize > ((dst->MipHeight(ds.mip) + df.blockSize - 1) / df.blockSize) * df.blockSize ||
             uint64_t(dstZ) + depth > dst->MipDepth(ds.mip))
        problem = "the region does not fit the destination";
    if (problem) {
        VM_WARNING << "ImmediateContext::CopySubresourceRegion: " << problem << " (fmt " << src->GetFormat()
                   << " to " << dst->GetFormat() << ").";
        return;
    }
    Track(src, kTransfer, VK_ACCESS_2_TRANSFER_READ_BIT, false);
    Track(dst, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
    VkCommandBuffer cb = GetCommandBuffer();
    const uint64_t rowBytes = uint64_t(blocksW) * sf.blockBytes;

    if (src->IsStaging() && dst->IsStaging()) {
        const Texture::Layout sl = src->GetLayout(srcSub), dl = dst->GetLayout(dstSub);
        std::vector<VkBufferCopy> regions;
        for (uint32_t z = 0; z < depth; ++z)
            for (uint32_t y = 0; y < blocksH; ++y)
                regions.push_back({sl.offset + uint64_t(box.front + z) * sl.depthPitch +
                                       uint64_t(box.top / sf.blockSize + y) * sl.rowPitch +
                                       uint64_t(box.left / sf.blockSize) * sf.blockBytes,
                                   dl.offset + uint64_t(dstZ + z) * dl.depthPitch +
                                       uint64_t(dstY / df.blockSize + y) * dl.rowPitch +
                                       uint64_t(dstX / df.blockSize) * df.blockBytes,
                                   rowBytes});
        vkCmdCopyBuffer(cb, src->GetStagingBuffer(), dst->GetStagingBuffer(), uint32_t(regions.size()), regions.data());
        return;
    }
    // Buffer side of an image <-> buffer copy, in the image's texel units.
    auto bufferRegion = [](const Texture* image, const Texture* staging, uint32_t sub, uint32_t x, uint32_t y,
                           uint32_t z) {
        const FormatInfo& fi = image->GetFormatInfo();
        const FormatInfo& fs = staging->GetFormatInfo();
        const Texture::Layout l = staging->GetLayout(sub);
        VkBufferImageCopy r{};
        r.bufferOffset = l.offset + uint64_t(z) * l.depthPitch + uint64_t(y / fs.blockSize) * l.rowPitch +
                         uint64_t(x / fs.blockSize) * fs.blockBytes;
        r.bufferRowLength = l.rowPitch / fs.blockBytes * fi.blockSize;
        r.bufferImageHeight = l.rows * fi.blockSize;
        return r;
    };
    const VkOffset3D srcOffset{int32_t(box.left), int32_t(box.top), int32_t(box.front)};
    const VkExtent3D srcExtent{box.right - box.left, box.bottom - box.top, depth};
    if (dst->IsStaging()) {
        VkBufferImageCopy r = bufferRegion(src, dst, dstSub, dstX, dstY, dstZ);
        r.imageSubresource = Layers(src, ss, CopyAspect(src));
        r.imageOffset = srcOffset;
        r.imageExtent = srcExtent;
        vkCmdCopyImageToBuffer(cb, src->GetImage(), VK_IMAGE_LAYOUT_GENERAL, dst->GetStagingBuffer(), 1, &r);
        return;
    }
    const VkOffset3D dstOffset{int32_t(dstX), int32_t(dstY), int32_t(dstZ)};
    const VkExtent3D dstExtent{blocksW * df.blockSize, blocksH * df.blockSize, depth};
    if (src->IsStaging()) {
        VkBufferImageCopy r = bufferRegion(dst, src, srcSub, box.left, box.top, box.front);
        r.imageSubresource = Layers(dst, ds, CopyAspect(dst));
        r.imageOffset = dstOffset;
        r.imageExtent = {std::min(dstExtent.width, dst->MipWidth(ds.mip) - dstX),
                         std::min(dstExtent.height, dst->MipHeight(ds.mip) - dstY), depth};
        vkCmdCopyBufferToImage(cb, src->GetStagingBuffer(), dst->GetImage(), VK_IMAGE_LAYOUT_GENERAL, 1, &r);
        return;
    }
    const bool direct = src->IsDepth() == dst->IsDepth() && (!src->IsDepth() || src->GetVkFormat() == dst->GetVkFormat());
    if (direct) {
        VkImageCopy r{};
        r.srcSubresource = Layers(src, ss, src->GetAspect());
        r.srcOffset = srcOffset;
        r.dstSubresource = Layers(dst, ds, dst->GetAspect());
        r.dstOffset = dstOffset;
        r.extent = srcExtent;
        vkCmdCopyImage(cb, src->GetImage(), VK_IMAGE_LAYOUT_GENERAL, dst->GetImage(), VK_IMAGE_LAYOUT_GENERAL, 1, &r);
        return;
    }
    // Depth and colour images cannot be copied into each other: go through a buffer.
    VkBuffer scratch = MakeScratchBuffer(rowBytes * blocksH * depth);
    if (!scratch) {
        VM_WARNING << "ImmediateContext::CopySubresourceRegion: no memory for a depth copy.";
        return;
    }
    VkBufferImageCopy r{};
    r.imageSubresource = Layers(src, ss, CopyAspect(src));
    r.imageOffset = srcOffset;
    r.imageExtent = srcExtent;
    vkCmdCopyImageToBuffer(cb, src->GetImage(), VK_IMAGE_LAYOUT_GENERAL, scratch, 1, &r);
    auto barrier = VkStruct<VkMemoryBarrier2>(VK_STRUCTURE_TYPE_MEMORY_BARRIER_2);
    barrier.srcStageMask = kTransfer;
    barrier.srcAccessMask = VK_ACCESS_2_TRANSFER_WRITE_BIT;
    barrier.dstStageMask = kTransfer;
    barrier.dstAccessMask = VK_ACCESS_2_TRANSFER_READ_BIT;
    auto dep = VkStruct<VkDependencyInfo>(VK_STRUCTURE_TYPE_DEPENDENCY_INFO);
    dep.memoryBarrierCount = 1;
    dep.pMemoryBarriers = &barrier;
    vkCmdPipelineBarrier2(cb, &dep);
    r.imageSubresource = Layers(dst, ds, CopyAspect(dst));
    r.imageOffset = dstOffset;
    r.imageExtent = srcExtent;
    vkCmdCopyBufferToImage(cb, scratch, dst->GetImage(), VK_IMAGE_LAYOUT_GENERAL, 1, &r);
}

void ImmediateContext::CopyStructureCount(Buffer* dst, uint32_t dstOffset, UnorderedAccessView* src)
{
    if (!Alive() || !dst || !src || !src->HasCounter())
        return;
    if (dstOffset % 4 != 0 || uint64_t(dstOffset) + 4 > dst->GetDesc().byteWidth || dst->GetUsage() == Usage::Immutable) {
        VM_WARNING << "ImmediateContext::CopyStructureCount: the offset lies outside the buffer.";
        return;
    }
    Buffer* counter = src->GetCounterBuffer();
    Track(counter, kTransfer, VK_ACCESS_2_TRANSFER_READ_BIT, false);
    Track(dst, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
    const VkBufferCopy region{counter->GetOffset(), dst->GetOffset() + dstOffset, 4};
    vkCmdCopyBuffer(GetCommandBuffer(), counter->GetVkBuffer(), dst->GetVkBuffer(), 1, &region);
}

void ImmediateContext::ResolveSubresource(Resource* dst, uint32_t dstSubresource, Resource* src,
                                          uint32_t srcSubresource, uint32_t format)
{
    if (!Alive() || !dst || !src || dst->GetDimension() != ResourceDimension::Texture2D ||
        src->GetDimension() != ResourceDimension::Texture2D)
        return;
    Texture* d = static_cast<Texture*>(dst);
    Texture* s = static_cast<Texture*>(src);
    const Sub ds = Split(d, dstSubresource), ss = Split(s, srcSubresource);
    if (s->GetSampleCount() < 2 || d->GetSampleCount() != 1 || s->IsDepth() || d->IsStaging() ||
        dstSubresource >= d->GetSubresourceCount() || srcSubresource >= s->GetSubresourceCount() ||
        s->MipWidth(ss.mip) != d->MipWidth(ds.mip) || s->MipHeight(ss.mip) != d->MipHeight(ds.mip) ||
        !FormatTable::Find(format)) {
        VM_WARNING << "ImmediateContext::ResolveSubresource: needs a multisampled source and a single-sample "
                      "destination of the same size.";
        return;
    }
    Track(s, kTransfer, VK_ACCESS_2_TRANSFER_READ_BIT, false);
    Track(d, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
    VkImageResolve r{};
    r.srcSubresource = Layers(s, ss, VK_IMAGE_ASPECT_COLOR_BIT);
    r.dstSubresource = Layers(d, ds, VK_IMAGE_ASPECT_COLOR_BIT);
    r.extent = {s->MipWidth(ss.mip), s->MipHeight(ss.mip), 1};
    vkCmdResolveImage(GetCommandBuffer(), s->GetImage(), VK_IMAGE_LAYOUT_GENERAL, d->GetImage(),
                      VK_IMAGE_LAYOUT_GENERAL, 1, &r);
}

// ---- clears -----------------------------------------------------------------------------

void ImmediateContext::FillImagePattern(Texture* texture, uint32_t mip, uint32_t firstSlice, uint32_t sliceCount,
                                        const uint8_t* pattern)
{
    const FormatInfo& f = texture->GetFormatInfo();
    const bool is3D = texture->GetDimension() == ResourceDimension::Texture3D;
    const uint64_t blocks = FormatTable::RowBytes(f, texture->MipWidth(mip)) / f.blockBytes *
                            FormatTable::BlockRows(f, texture->MipHeight(mip)) * (is3D ? sliceCount : 1);
    UploadHeap::Slice slice;
    if (!m_upload.Allocate(blocks * f.blockBytes, m_recordingSerial, &slice)) {
        VM_WARNING << "ImmediateContext: no upload memory for a clear of " << blocks * f.blockBytes << " bytes.";
        return;
    }
    for (uint64_t i = 0; i < blocks; ++i)
        std::memcpy(static_cast<uint8_t*>(slice.data) + i * f.blockBytes, pattern, f.blockBytes);
    Track(texture, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
    std::vector<VkBufferImageCopy> regions;
    for (uint32_t i = 0; i < (is3D ? 1 : sliceCount); ++i) {
        VkBufferImageCopy r{};
        r.bufferOffset = slice.offset;
        r.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, mip, is3D ? 0 : firstSlice + i, 1};
        r.imageOffset = {0, 0, is3D ? int32_t(firstSlice) : 0};
        r.imageExtent = {texture->MipWidth(mip), texture->MipHeight(mip), is3D ? sliceCount : 1};
        regions.push_back(r);
    }
    vkCmdCopyBufferToImage(GetCommandBuffer(), slice.buffer, texture->GetImage(), VK_IMAGE_LAYOUT_GENERAL,
                           uint32_t(regions.size()), regions.data());
}

void ImmediateContext::FillBufferPattern(Buffer* buffer, uint64_t offset, uint64_t size, const uint8_t* pattern,
                                         uint32_t patternBytes)
{
    if (patternBytes == 4) {
        uint32_t word;
        std::memcpy(&word, pattern, 4);
        Track(buffer, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
        vkCmdFillBuffer(GetCommandBuffer(), buffer->GetVkBuffer(), buffer->GetOffset() + offset, size & ~uint64_t(3),
                        word);
        return;
    }
    UploadHeap::Slice slice;
    if (!m_upload.Allocate(size, m_recordingSerial, &slice))
        return;
    for (uint64_t i = 0; i + patternBytes <= size; i += patternBytes)
        std::memcpy(static_cast<uint8_t*>(slice.data) + i, pattern, patternBytes);
    Track(buffer, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
    const VkBufferCopy region{slice.offset, buffer->GetOffset() + offset, size};
    vkCmdCopyBuffer(GetCommandBuffer(), slice.buffer, buffer->GetVkBuffer(), 1, &region);
}

void ImmediateContext::ClearRenderTargetView(RenderTargetView* view, const float rgba[4])
{
    if (!Alive() || !view)
        return;
    Texture* t = view->GetTexture();
    const FormatInfo& f = *view->GetFormatInfo();
    const ViewRange& range = view->GetRange();
    const bool is3D = t->GetDimension() == ResourceDimension::Texture3D;
    const bool wholeDepth = !is3D || (range.firstSlice == 0 && range.sliceCount == t->MipDepth(range.firstMip));
    if (f.vk == t->GetVkFormat() && wholeDepth) {
        VkClearColorValue value{};
        for (int c = 0; c < 4; ++c) {
            if (f.kind == FormatKind::Uint)
                value.uint32[c] = rgba[c] <= 0.0f ? 0u : uint32_t(std::min(double(rgba[c]), 4294967295.0));
            else if (f.kind == FormatKind::Sint)
                value.int32[c] = int32_t(std::clamp(double(rgba[c]), -2147483648.0, 2147483647.0));
            else
                value.float32[c] = rgba[c];
        }
        Track(t, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
        const VkImageSubresourceRange r{VK_IMAGE_ASPECT_COLOR_BIT, range.firstMip, 1, is3D ? 0 : range.firstSlice,
                                        is3D ? 1 : range.sliceCount};
        vkCmdClearColorImage(GetCommandBuffer(), t->GetImage(), VK_IMAGE_LAYOUT_GENERAL, &value, 1, &r);
        return;
    }
    // A cast view (sRGB of a typeless texture, some W slices): write the converted texels.
    uint8_t pattern[16];
    if (!FormatTable::PackFloat(f, rgba, pattern) || t->GetSampleCount() > 1) {
        VM_WARNING << "ImmediateContext::ClearRenderTargetView: cannot clear format " << f.dxgi << " this way.";
        return;
    }
    FillImagePattern(t, range.firstMip, range.firstSlice, range.sliceCount, pattern);
}

void ImmediateContext::ClearDepthStencilView(DepthStencilView* view, uint32_t clearFlags, float depth, uint8_t stencil)
{
    if (!Alive() || !view)
        return;
    Texture* t = view->GetTexture();
    VkImageAspectFlags aspect = 0;
    if (clearFlags & ClearFlag::Depth)
        aspect |= VK_IMAGE_ASPECT_DEPTH_BIT;
    if ((clearFlags & ClearFlag::Stencil) && (t->GetAspect() & VK_IMAGE_ASPECT_STENCIL_BIT))
        aspect |= VK_IMAGE_ASPECT_STENCIL_BIT;
    if (!aspect)
        return;
    const ViewRange& range = view->GetRange();
    const VkClearDepthStencilValue value{std::clamp(depth, 0.0f, 1.0f), stencil};
    const VkImageSubresourceRange r{aspect, range.firstMip, 1, range.firstSlice, range.sliceCount};
    Track(t, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
    vkCmdClearDepthStencilImage(GetCommandBuffer(), t->GetImage(), VK_IMAGE_LAYOUT_GENERAL, &value, 1, &r);
}

void ImmediateContext::ClearUnorderedAccessViewUint(UnorderedAccessView* view, const uint32_t value[4])
{
    if (!Alive() || !view)
        return;
    const FormatInfo* f = view->GetFormatInfo();
    if (Buffer* b = view->GetBuffer()) {
        uint8_t pattern[16];
        uint32_t bytes = 4;
        const bool typed = f && !(view->GetDesc().flags & BufferViewFlag::Raw);
        if (typed) {
            FormatTable::PackUint(*f, value, pattern);
            bytes = f->blockBytes;
        } else {
            std::memcpy(pattern, &value[0], 4);  // raw and structured views repeat value[0]
        }
        FillBufferPattern(b, view->GetByteOffset(), view->GetByteSize(), pattern, bytes);
        return;
    }
    Texture* t = view->GetTexture();
    const ViewRange& range = view->GetRange();
    const bool is3D = t->GetDimension() == ResourceDimension::Texture3D;
    bool fits = f->kind == FormatKind::Uint || f->kind == FormatKind::Sint;
    for (uint32_t c = 0; fits && c < f->channels; ++c)
        fits = f->channelBits[c] == 32 || value[c] < (1u << f->channelBits[c]);
    if (fits && f->vk == t->GetVkFormat() && (!is3D || range.sliceCount == t->MipDepth(range.firstMip))) {
        VkClearColorValue clear{};
        std::memcpy(clear.uint32, value, 16);
        const VkImageSubresourceRange r{VK_IMAGE_ASPECT_COLOR_BIT, range.firstMip, 1, is3D ? 0 : range.firstSlice,
                                        is3D ? 1 : range.sliceCount};
        Track(t, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
        vkCmdClearColorImage(GetCommandBuffer(), t->GetImage(), VK_IMAGE_LAYOUT_GENERAL, &clear, 1, &r);
        return;
    }
    // D3D writes the value's low bits into each channel without conversion.
    uint8_t pattern[16];
    if (!FormatTable::PackUint(*f, value, pattern)) {
        VM_WARNING << "ImmediateContext::ClearUnorderedAccessViewUint: cannot clear format " << f->dxgi << ".";
        return;
    }
    FillImagePattern(t, range.firstMip, range.firstSlice, range.sliceCount, pattern);
}

void ImmediateContext::ClearUnorderedAccessViewFloat(UnorderedAccessView* view, const float value[4])
{
    if (!Alive() || !view)
        return;
    const FormatInfo* f = view->GetFormatInfo();
    uint8_t pattern[16];
    if (Buffer* b = view->GetBuffer()) {
        uint32_t bytes = 4;
        if (f && !(view->GetDesc().flags & BufferViewFlag::Raw)) {
            FormatTable::PackFloat(*f, value, pattern);
            bytes = f->blockBytes;
        } else {
            std::memcpy(pattern, &value[0], 4);
        }
        FillBufferPattern(b, view->GetByteOffset(), view->GetByteSize(), pattern, bytes);
        return;
    }
    Texture* t = view->GetTexture();
    const ViewRange& range = view->GetRange();
    if (!FormatTable::PackFloat(*f, value, pattern)) {
        VM_WARNING << "ImmediateContext::ClearUnorderedAccessViewFloat: cannot clear format " << f->dxgi << ".";
        return;
    }
    FillImagePattern(t, range.firstMip, range.firstSlice, range.sliceCount, pattern);
}

// ---- CPU access -------------------------------------------------------------------------

Result ImmediateContext::WaitForResource(Resource* resource, bool doNotWait)
{
    const uint64_t serial = resource->lastUseSerial;
    if (serial == 0)
        return Result::Ok;
    if (serial >= m_recordingSerial)
        Flush();  // a map submits what was recorded, as D3D does
    if (GetCompletedSerial() >= serial)
        return Result::Ok;
    if (doNotWait)
        return Result::WasStillDrawing;
    return WaitForSerial(serial) ? Result::Ok : m_device->GetDeviceRemovedReason();
}

Result ImmediateContext::Map(Resource* resource, uint32_t subresource, MapType type, uint32_t flags,
                             MappedSubresource* mapped)
{
    if (mapped)
        *mapped = {};
    if (!resource || !mapped)
        return Result::InvalidArg;
    if (!Alive())
        return Result::DeviceRemoved;
    const Usage usage = resource->GetUsage();
    const uint32_t cpu = resource->GetCpuAccessFlags();
    const bool isBuffer = resource->GetDimension() == ResourceDimension::Buffer;
    bool allowed = false;
    switch (type) {
    case MapType::Read: allowed = (cpu & CpuAccess::Read) != 0; break;
    case MapType::Write: allowed = (cpu & CpuAccess::Write) != 0 && usage != Usage::Dynamic; break;
    case MapType::ReadWrite: allowed = (cpu & CpuAccess::Read) && (cpu & CpuAccess::Write) && usage != Usage::Dynamic; break;
    case MapType::WriteDiscard: allowed = usage == Usage::Dynamic; break;
    case MapType::WriteNoOverwrite: allowed = usage == Usage::Dynamic && isBuffer; break;
    }
    const uint32_t count = isBuffer ? 1 : static_cast<Texture*>(resource)->GetSubresourceCount();
    if (!allowed || subresource >= count)
        return Result::InvalidArg;
    for (const Mapping& m : m_mapped)
        if (m.resource == resource && m.subresource == subresource)
            return Result::InvalidArg;

    Mapping mapping;
    mapping.resource = resource;
    mapping.subresource = subresource;
    const bool doNotWait = (flags & MapFlag::DoNotWait) != 0;
    if (isBuffer) {
        Buffer* b = static_cast<Buffer*>(resource);
        if (type == MapType::WriteDiscard && b->lastUseSerial > GetCompletedSerial()) {
            const Result r = b->Rename(GetCompletedSerial());  // the GPU keeps the old memory
            if (Failed(r))
                return r;
        } else if (type != MapType::WriteDiscard && type != MapType::WriteNoOverwrite) {
            const Result r = WaitForResource(b, doNotWait);
            if (r != Result::Ok)
                return r;
        }
        mapped->data = b->GetMapped();
        mapped->rowPitch = mapped->depthPitch = b->GetDesc().byteWidth;
    } else {
        Texture* t = static_cast<Texture*>(resource);
        const Texture::Layout l = t->GetLayout(subresource);
        if (type == MapType::WriteDiscard) {
            // Dynamic images are not mappable: write into upload memory, copied in at Unmap.
            mapping.upload = true;
            const uint64_t bytes = uint64_t(l.depthPitch) * t->MipDepth(subresource % t->GetMipLevels());
            if (!m_upload.Allocate(bytes, UploadHeap::kPinned, &mapping.slice))
                return Result::OutOfMemory;
            mapped->data = mapping.slice.data;
        } else {
            const Result r = WaitForResource(t, doNotWait);
            if (r != Result::Ok)
                return r;
            mapped->data = static_cast<uint8_t*>(t->GetStagingMapped()) + l.offset;
        }
        mapped->rowPitch = l.rowPitch;
        mapped->depthPitch = l.depthPitch;
    }
    m_mapped.push_back(mapping);
    return Result::Ok;
}

void ImmediateContext::Unmap(Resource* resource, uint32_t subresource)
{
    for (size_t i = 0; i < m_mapped.size(); ++i) {
        const Mapping m = m_mapped[i];
        if (m.resource != resource || m.subresource != subresource)
            continue;
        m_mapped.erase(m_mapped.begin() + long(i));
        if (m.upload && !Alive())
            m_upload.Release(m.slice, m_recordingSerial);
        if (m.upload && Alive()) {
            Texture* t = static_cast<Texture*>(resource);
            const Sub s = Split(t, subresource);
            const Texture::Layout l = t->GetLayout(subresource);
            const FormatInfo& f = t->GetFormatInfo();
            Track(t, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
            m_upload.Release(m.slice, m_recordingSerial);
            VkBufferImageCopy r{};
            r.bufferOffset = m.slice.offset;
            r.bufferRowLength = l.rowPitch / f.blockBytes * f.blockSize;
            r.bufferImageHeight = l.rows * f.blockSize;
            r.imageSubresource = Layers(t, s, CopyAspect(t));
            r.imageExtent = {t->MipWidth(s.mip), t->MipHeight(s.mip), t->MipDepth(s.mip)};
            vkCmdCopyBufferToImage(GetCommandBuffer(), m.slice.buffer, t->GetImage(), VK_IMAGE_LAYOUT_GENERAL, 1, &r);
        }
        return;
    }
}

// ---- bindings ---------------------------------------------------------------------------

void ImmediateContext::CSSetUnorderedAccessViews(uint32_t startSlot, uint32_t count, UnorderedAccessView* const* views,
                                                 const uint32_t* initialCounts)
{
    for (uint32_t i = 0; i < count && startSlot + i < kMaxUAVSlots; ++i) {
        UnorderedAccessView* view = views ? views[i] : nullptr;
        UnorderedAccessView*& slot = m_csUAVs[startSlot + i];
        if (view)
            view->AddRef();
        Core::SafeRelease(slot);
        slot = view;
        if (view && view->HasCounter() && initialCounts && initialCounts[i] != 0xFFFFFFFFu && Alive()) {
            Buffer* counter = view->GetCounterBuffer();
            Track(counter, kTransfer, VK_ACCESS_2_TRANSFER_WRITE_BIT, true);
            vkCmdFillBuffer(GetCommandBuffer(), counter->GetVkBuffer(), counter->GetOffset(), 4, initialCounts[i]);
        }
    }
}

UnorderedAccessView* ImmediateContext::CSGetUnorderedAccessView(uint32_t slot) const
{
    return slot < kMaxUAVSlots ? m_csUAVs[slot] : nullptr;
}

void ImmediateContext::ClearState()
{
    for (auto& slot : m_csUAVs)
        Core::SafeRelease(slot);
}

// ---- queries ----------------------------------------------------------------------------

void ImmediateContext::Begin(Query* query)
{
    if (!Alive() || !query)
        return;
    const QueryType type = query->GetDesc().type;
    if (type != QueryType::TimestampDisjoint && type != QueryType::Occlusion)
        return;  // events and timestamps have only an end
    if (type == QueryType::Occlusion) {
        if (query->state == Query::State::Issued && !WaitForSerial(query->issueSerial))
            return;
        vkResetQueryPool(m_device->GetVkDevice(), query->GetPool(), 0, 1);
        vkCmdBeginQuery(GetCommandBuffer(), query->GetPool(), 0, 0);
    }
    query->state = Query::State::Building;
}

void ImmediateContext::End(Query* query)
{
    if (!Alive() || !query)
        return;
    const QueryType type = query->GetDesc().type;
    if ((type == QueryType::TimestampDisjoint || type == QueryType::Occlusion) &&
        query->state != Query::State::Building)
        return;
    VkCommandBuffer cb = VK_NULL_HANDLE;
    if (type == QueryType::Timestamp) {
        // The pool is reset from the CPU, so a timestamp may be written anywhere.
        if (query->state == Query::State::Issued && query->issueSerial > GetCompletedSerial() &&
            !WaitForSerial(query->issueSerial))
            return;
        vkResetQueryPool(m_device->GetVkDevice(), query->GetPool(), 0, 1);
        cb = GetCommandBuffer();
        vkCmdWriteTimestamp2(cb, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, query->GetPool(), 0);
    } else if (type == QueryType::Occlusion) {
        cb = GetCommandBuffer();
        vkCmdEndQuery(cb, query->GetPool(), 0);
    } else {
        cb = GetCommandBuffer();  // completes with the submission that holds it
    }
    if (!cb)
        return;
    query->state = Query::State::Issued;
    query->issueSerial = m_recordingSerial;
}

Result ImmediateContext::GetData(Query* query, void* data, uint32_t size, uint32_t flags)
{
    if (!query)
        return Result::InvalidArg;
    if (!Alive())
        return Result::DeviceRemoved;
    if (query->state != Query::State::Issued)
        return Result::InvalidCall;
    if (data && size < query->GetDataSize())
        return Result::InvalidArg;
    if (query->issueSerial >= m_recordingSerial) {
        if (!(flags & GetDataFlag::DoNotFlush))
            Flush();
        return Result::False;
    }
    if (GetCompletedSerial() < query->issueSerial)
        return Result::False;
    switch (query->GetDesc().type) {
    case QueryType::Event: {
        const int32_t done = 1;
        if (data)
            std::memcpy(data, &done, 4);
        return Result::Ok;
    }
    case QueryType::TimestampDisjoint: {
        TimestampDisjointData d;
        d.frequency = uint64_t(std::llround(1e9 / double(m_device->GetProperties().limits.timestampPeriod)));
        d.disjoint = 0;  // Vulkan timestamps do not jump with clock changes
        if (data)
            std::memcpy(data, &d, sizeof d);
        return Result::Ok;
    }
    case QueryType::Timestamp:
    case QueryType::Occlusion: {
        uint64_t value = 0;
        const VkResult vr = vkGetQueryPoolResults(m_device->GetVkDevice(), query->GetPool(), 0, 1, 8, &value, 8,
                                                  VK_QUERY_RESULT_64_BIT);
        if (vr == VK_NOT_READY)
            return Result::False;
        if (vr != VK_SUCCESS) {
            m_device->SetRemoved(vr == VK_ERROR_DEVICE_LOST ? Result::DeviceHung : Result::DriverInternalError);
            return m_device->GetDeviceRemovedReason();
        }
        if (data)
            std::memcpy(data, &value, 8);
        return Result::Ok;
    }
    }
    return Result::InvalidArg;
}

} // namespace Vellamorph::Platform
