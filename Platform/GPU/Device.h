#pragma once
// A Vulkan 1.3 device with Direct3D 11 device semantics: creates resources, views and
// queries from descriptions (validated once, refused with a log line and InvalidArg), owns
// the one ImmediateContext, and remembers why it was removed. Every object it creates
// holds a reference on it, so the device outlives its resources. Required of the Vulkan
// device: dynamicRendering, synchronization2, maintenance4, scalarBlockLayout,
// uniformBufferStandardLayout, timeline semaphores, VK_KHR_push_descriptor and
// VK_EXT_robustness2 (robust buffer and image access, null descriptors), so out-of-range
// reads give 0 as in D3D.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <functional>
#include <vector>
#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

class Adapter;
class Buffer;
class DepthStencilView;
class ImmediateContext;
class Query;
class RenderTargetView;
class Resource;
class ShaderResourceView;
class Texture;
class UnorderedAccessView;

// A block of device memory of one resource (one Vulkan allocation each).
struct MemoryBlock {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize size = 0;
    void* mapped = nullptr;     // persistently mapped when host visible
    bool hostCoherent = false;
};

class Device : public Core::RefCounter {
public:
    // D3D11CreateDevice: a device on the adapter (null: the first adapter of a new factory)
    // at the first listed feature level the adapter reaches (no list: the highest, 11_1).
    // The device is the caller's reference; featureLevel may be null.
    static Result Create(Adapter* adapter, uint32_t flags, const uint32_t* levels, uint32_t levelCount,
                         Device** device, uint32_t* featureLevel);

    // Resources. initialData: one entry per subresource (D3D order: mips of slice 0, then
    // slice 1, ...) or null; IMMUTABLE requires it. The object is the caller's reference.
    Result CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData, Buffer** buffer);
    Result CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initialData, Texture** texture);
    Result CreateTexture3D(const Texture3DDesc& desc, const SubresourceData* initialData, Texture** texture);

    // Views; a null description views the whole resource in its own format.
    Result CreateShaderResourceView(Resource* resource, const ShaderResourceViewDesc* desc, ShaderResourceView** view);
    Result CreateRenderTargetView(Resource* resource, const RenderTargetViewDesc* desc, RenderTargetView** view);
    Result CreateDepthStencilView(Resource* resource, const DepthStencilViewDesc* desc, DepthStencilView** view);
    Result CreateUnorderedAccessView(Resource* resource, const UnorderedAccessViewDesc* desc, UnorderedAccessView** view);

    Result CreateQuery(const QueryDesc& desc, Query** query);

    // FormatSupport bits of a DXGI format; InvalidArg (support 0) for unknown formats.
    Result CheckFormatSupport(uint32_t format, uint32_t* support) const;
    // 1 when the sample count is supported for the format, else 0.
    Result CheckMultisampleQualityLevels(uint32_t format, uint32_t sampleCount, uint32_t* levels) const;
    // The highest supported sample count not above the request (at least 1).
    uint32_t ClampSampleCount(uint32_t requested) const;

    uint32_t GetFeatureLevel() const { return m_featureLevel; }
    Adapter* GetAdapter() const { return m_adapter; }
    ImmediateContext* GetImmediateContext() const { return m_context; }  // owned by the device

    // Ok while the device works; else why it was removed (DeviceRemoved, DeviceHung, ...).
    Result GetDeviceRemovedReason() const { return m_removedReason; }
    bool IsRemoved() const { return m_removedReason != Result::Ok; }
    // Test hook: the device behaves as removed from now on, for the given reason.
    void InjectDeviceLoss(Result reason = Result::DeviceRemoved);
    // The layer reports a lost Vulkan device here (first reason wins).
    void SetRemoved(Result reason);

    // Buffers with shader-resource or unordered-access binding above this size are refused
    // (the device's storage-buffer range; tests may lower it).
    uint64_t GetStorageBufferLimit() const { return m_storageBufferLimit; }
    void SetStorageBufferLimit(uint64_t bytes);

    // The device can present to window surfaces.
    bool HasSwapChainSupport() const { return m_swapChainSupport; }

    // Layer internals.
    VkDevice GetVkDevice() const { return m_device; }
    VkPhysicalDevice GetPhysicalDevice() const { return m_physical; }
    VkQueue GetQueue() const { return m_queue; }
    uint32_t GetQueueFamily() const { return m_queueFamily; }
    const VkPhysicalDeviceProperties& GetProperties() const { return m_properties; }
    // Allocates memory for requirements; 'hostVisible' asks for mappable memory (cached
    // when 'readBack'). The block is mapped when host visible.
    Result AllocateMemory(const VkMemoryRequirements& req, bool hostVisible, bool readBack, MemoryBlock* block);
    void FreeMemory(MemoryBlock& block);
    // Runs 'destroy' once the GPU has finished every submission up to 'serial' (at once
    // when it has).
    void DeferDestroy(uint64_t serial, std::function<void()> destroy);
    // Runs the deferred destructions whose serial has completed.
    void CollectGarbage(uint64_t completedSerial);

private:
    Device() = default;
    ~Device() override;
    Result Init(Adapter* adapter, bool debug);

    Adapter* m_adapter = nullptr;  // owned reference
    VkPhysicalDevice m_physical = VK_NULL_HANDLE;
    VkDevice m_device = VK_NULL_HANDLE;
    VkQueue m_queue = VK_NULL_HANDLE;
    uint32_t m_queueFamily = 0;
    VkPhysicalDeviceProperties m_properties{};
    VkPhysicalDeviceMemoryProperties m_memory{};
    VkSampleCountFlags m_sampleCounts = VK_SAMPLE_COUNT_1_BIT;
    uint32_t m_featureLevel = FeatureLevel::Level_9_1;
    Result m_removedReason = Result::Ok;
    uint64_t m_storageBufferLimit = 0;
    bool m_swapChainSupport = false;
    ImmediateContext* m_context = nullptr;  // owned
    struct Deferred {
        uint64_t serial;
        std::function<void()> destroy;
    };
    std::vector<Deferred> m_deferred;
};

} // namespace Vellamorph::Platform
