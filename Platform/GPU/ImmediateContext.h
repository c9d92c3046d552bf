#pragma once
// The device's one command stream with Direct3D 11 immediate-context semantics. Commands are
// recorded into a Vulkan command buffer and submitted by Flush (and by any call that must
// wait for the GPU, such as a reading Map). Each submission has a serial on a timeline
// semaphore; resources remember the serial that last used them, so Map waits only for what
// it needs (or answers WasStillDrawing with MapFlag::DoNotWait). Barriers are placed from
// the access state each resource keeps; images stay in the GENERAL layout. Main thread only.
// Pipelines, state objects and draws join through the same recording and tracking.
#include "Platform/GPU/GPUTypes.h"
#include "Platform/GPU/UploadHeap.h"

#include <functional>
#include <vector>
#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

class Buffer;
class DepthStencilView;
class Device;
class Query;
class RenderTargetView;
class Resource;
class Texture;
class UnorderedAccessView;

class ImmediateContext {
public:
    explicit ImmediateContext(Device* device);
    ~ImmediateContext();
    ImmediateContext(const ImmediateContext&) = delete;
    ImmediateContext& operator=(const ImmediateContext&) = delete;
    bool Init();

    Device* GetDevice() const { return m_device; }
    // Bound views hold references: ClearState before releasing the last reference to the
    // device, or the bound objects keep it alive.

    // Copies between resources of the same kind, size and compatible format (all
    // subresources), or one region. Staging textures take part like any texture.
    void CopyResource(Resource* dst, Resource* src);
    void CopySubresourceRegion(Resource* dst, uint32_t dstSubresource, uint32_t dstX, uint32_t dstY,
                               uint32_t dstZ, Resource* src, uint32_t srcSubresource, const Box* srcBox);
    // Writes CPU data into a subresource (box null: all of it) of a DEFAULT or STAGING
    // resource; the data is copied at once, the GPU copy is recorded in order.
    void UpdateSubresource(Resource* dst, uint32_t dstSubresource, const Box* dstBox, const void* data,
                           uint32_t rowPitch, uint32_t depthPitch);
    // The counter of an append/counter view as a 32-bit word into a buffer.
    void CopyStructureCount(Buffer* dst, uint32_t dstOffset, UnorderedAccessView* src);
    // Multisampled subresource into a single-sample one.
    void ResolveSubresource(Resource* dst, uint32_t dstSubresource, Resource* src, uint32_t srcSubresource,
                            uint32_t format);

    void ClearRenderTargetView(RenderTargetView* view, const float rgba[4]);
    void ClearDepthStencilView(DepthStencilView* view, uint32_t clearFlags, float depth, uint8_t stencil);
    // Every element of the view gets the value: bits truncated to each channel (Uint), or
    // converted to the format (Float). Raw and structured views take value[0] per word.
    void ClearUnorderedAccessViewUint(UnorderedAccessView* view, const uint32_t value[4]);
    void ClearUnorderedAccessViewFloat(UnorderedAccessView* view, const float value[4]);

    // D3D11's CPU-access rules: Read needs CpuAccess::Read (STAGING), Write and ReadWrite
    // need CPU access and a non-DYNAMIC resource, WriteDiscard and WriteNoOverwrite need a
    // DYNAMIC resource. Anything else, or a mapped subresource, is InvalidArg.
    Result Map(Resource* resource, uint32_t subresource, MapType type, uint32_t flags, MappedSubresource* mapped);
    void Unmap(Resource* resource, uint32_t subresource);

    // Compute unordered-access bindings (slots 0..7). An initial count other than 0xFFFFFFFF
    // sets the counter of an append/counter view.
    void CSSetUnorderedAccessViews(uint32_t startSlot, uint32_t count, UnorderedAccessView* const* views,
                                   const uint32_t* initialCounts);
    UnorderedAccessView* CSGetUnorderedAccessView(uint32_t slot) const;
    // Unbinds everything.
    void ClearState();

    void Begin(Query* query);
    void End(Query* query);
    // Ok with the data, False while the GPU has not reached the query (the commands are
    // flushed unless GetDataFlag::DoNotFlush), DeviceRemoved on a lost device.
    Result GetData(Query* query, void* data, uint32_t size, uint32_t flags);

    // Submits what has been recorded.
    void Flush();
    // Flush and wait until the GPU has finished everything (false when the device is lost).
    bool WaitIdle();

    // Layer internals.
    static constexpr uint32_t kMaxUAVSlots = 8;
    VkCommandBuffer GetCommandBuffer();      // the buffer being recorded (begun on demand)
    uint64_t GetRecordingSerial() const { return m_recordingSerial; }
    uint64_t GetCompletedSerial();           // polls the timeline semaphore
    // Declares an access of the command about to be recorded and emits the barrier the
    // resource's earlier accesses need; marks the resource used by this submission.
    void Track(Resource* resource, VkPipelineStageFlags2 stages, VkAccessFlags2 access, bool write);
    // Waits until a submission has completed, submitting it first when it is still being
    // recorded; false when the device is lost.
    bool WaitForSerial(uint64_t serial);
    UploadHeap& GetUploadHeap() { return m_upload; }
    // Records copies of CPU data into resources (initial data, UpdateSubresource).
    void RecordBufferUpload(Buffer* dst, uint64_t offset, const void* data, uint64_t size);
    void RecordTextureUpload(Texture* dst, uint32_t subresource, const Box* box, const void* data, uint32_t rowPitch,
                             uint32_t depthPitch);
    // Called before every command the context records itself and before a submission, so
    // the draw state can end an open dynamic render pass first.
    void SetRenderPassEnder(std::function<void()> ender) { m_endRenderPass = std::move(ender); }
    // Fills a whole buffer with a 32-bit value.
    void RecordBufferFill(Buffer* dst, uint32_t value);
    // Brings a new image into the GENERAL layout the layer keeps every image in, cleared to
    // zero when asked (block-compressed images excepted).
    void InitImageLayout(Texture* texture, bool clear);

private:
    struct CommandSlot {
        VkCommandBuffer buffer = VK_NULL_HANDLE;
        uint64_t serial = 0;  // submission that used it last
    };
    struct Mapping {
        Resource* resource = nullptr;
        uint32_t subresource = 0;
        bool upload = false;          // a dynamic texture: Unmap copies the slice into the image
        UploadHeap::Slice slice;
    };
    bool Alive() const;
    // Waits (or answers WasStillDrawing) until the GPU no longer uses the resource.
    Result WaitForResource(Resource* resource, bool doNotWait);
    void CopyTextureRegion(Texture* dst, uint32_t dstSub, uint32_t dstX, uint32_t dstY, uint32_t dstZ, Texture* src,
                           uint32_t srcSub, const Box& box);
    // Fills subresources of a mip with one texel pattern (patternBytes = the texture's block size).
    void FillImagePattern(Texture* texture, uint32_t mip, uint32_t firstSlice, uint32_t sliceCount,
                          const uint8_t* pattern);
    void FillBufferPattern(Buffer* buffer, uint64_t offset, uint64_t size, const uint8_t* pattern, uint32_t patternBytes);
    // A transfer buffer that lives until the current submission has completed.
    VkBuffer MakeScratchBuffer(uint64_t bytes);

    Device* m_device;  // not owned: the device owns the context
    VkCommandPool m_pool = VK_NULL_HANDLE;
    VkSemaphore m_timeline = VK_NULL_HANDLE;
    std::vector<CommandSlot> m_slots;
    size_t m_recordingSlot = SIZE_MAX;  // index into m_slots while recording
    uint64_t m_recordingSerial = 1;
    uint64_t m_completedSerial = 0;
    UploadHeap m_upload;
    UnorderedAccessView* m_csUAVs[kMaxUAVSlots] = {};  // owned references
    std::vector<Mapping> m_mapped;
    std::function<void()> m_endRenderPass;
};

} // namespace Vellamorph::Platform
