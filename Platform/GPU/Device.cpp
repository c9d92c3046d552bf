#include "Platform/GPU/Device.h"
#include "Platform/GPU/VulkanStruct.h"

#include "Platform/GPU/Adapter.h"
#include "Platform/GPU/Buffer.h"
#include "Platform/GPU/DepthStencilView.h"
#include "Platform/GPU/Factory.h"
#include "Platform/GPU/FormatTable.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/Query.h"
#include "Platform/GPU/RenderTargetView.h"
#include "Platform/GPU/ShaderResourceView.h"
#include "Platform/GPU/Texture.h"
#include "Platform/GPU/UnorderedAccessView.h"
#include "Platform/GPU/VulkanExtensions.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <cstring>
#include <vector>

namespace Vellamorph::Platform {

namespace {

// Hands a new object to the caller, or releases it when its initialisation failed.
template <class T>
Result Finish(T* object, Result r, T** out)
{
    if (Failed(r)) {
        object->Release();
        return r;
    }
    *out = object;
    return Result::Ok;
}

} // namespace

Result Device::Create(Adapter* adapter, uint32_t flags, const uint32_t* levels, uint32_t levelCount,
                      Device** device, uint32_t* featureLevel)
{
    if (device)
        *device = nullptr;
    Factory* factory = nullptr;
    Adapter* chosen = adapter;
    if (!chosen) {
        const Result fr = Factory::Create((flags & CreateDeviceFlag::Debug) != 0, &factory);
        if (Failed(fr))
            return fr;
        if (Failed(factory->EnumAdapters(0, &chosen))) {
            factory->Release();
            VM_WARNING << "Device::Create: no Vulkan adapter.";
            return Result::NotFound;
        }
        factory->Release();  // the adapter holds it
    } else {
        chosen->AddRef();
    }

    uint32_t supported = 0;
    Result r = chosen->ProbeFeatureLevel(&supported);
    uint32_t level = 0;
    if (Succeeded(r)) {
        if (!levels || levelCount == 0)
            level = supported;
        for (uint32_t i = 0; i < levelCount && levels; ++i)
            if (levels[i] <= supported) {
                level = levels[i];
                break;
            }
        if (level == 0)
            r = Result::Unsupported;
    }
    if (Succeeded(r) && supported < FeatureLevel::Level_11_0) {
        VM_WARNING << "Device::Create: the adapter lacks Vulkan features the layer requires.";
        r = Result::Unsupported;
    }
    if (featureLevel)
        *featureLevel = Succeeded(r) ? level : 0;
    if (Failed(r) || !device) {  // a probe: the level alone
        chosen->Release();
        return r;
    }

    Device* d = new Device();
    d->m_featureLevel = level;
    r = d->Init(chosen, (flags & CreateDeviceFlag::Debug) != 0);
    chosen->Release();  // Init took its own reference
    return Finish(d, r, device);
}

Result Device::Init(Adapter* adapter, bool)
{
    m_adapter = adapter;
    m_adapter->AddRef();
    m_physical = adapter->GetPhysicalDevice();
    vkGetPhysicalDeviceProperties(m_physical, &m_properties);
    vkGetPhysicalDeviceMemoryProperties(m_physical, &m_memory);
    m_sampleCounts = m_properties.limits.framebufferColorSampleCounts &
                     m_properties.limits.framebufferDepthSampleCounts &
                     m_properties.limits.sampledImageColorSampleCounts;
    m_storageBufferLimit = m_properties.limits.maxStorageBufferRange;

    uint32_t familyCount = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(m_physical, &familyCount, nullptr);
    std::vector<VkQueueFamilyProperties> families(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(m_physical, &familyCount, families.data());
    m_queueFamily = UINT32_MAX;
    for (uint32_t i = 0; i < familyCount; ++i) {
        const VkQueueFlags need = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT;
        if ((families[i].queueFlags & need) == need && families[i].timestampValidBits > 0) {
            m_queueFamily = i;
            break;
        }
    }
    if (m_queueFamily == UINT32_MAX) {
        VM_WARNING << "Device::Create: no graphics and compute queue with timestamps.";
        return Result::Unsupported;
    }

    // Everything the adapter offers is enabled: robustness and the features listed by the
    // probe are among them, and the shader paths may use the rest.
    auto robust = VkStruct<VkPhysicalDeviceRobustness2FeaturesEXT>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT);
    auto v13 = VkStruct<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES, &robust);
    auto v12 = VkStruct<VkPhysicalDeviceVulkan12Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES, &v13);
    auto v11 = VkStruct<VkPhysicalDeviceVulkan11Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_1_FEATURES, &v12);
    auto features = VkStruct<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &v11);
    vkGetPhysicalDeviceFeatures2(m_physical, &features);
    // Robust image access 1 is superseded by robustness2 and slows some drivers.
    v13.robustImageAccess = VK_FALSE;

    std::vector<const char*> extensions = {VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME, VK_EXT_ROBUSTNESS_2_EXTENSION_NAME};
    if (HasDeviceExtension(m_physical, VK_EXT_MEMORY_BUDGET_EXTENSION_NAME))
        extensions.push_back(VK_EXT_MEMORY_BUDGET_EXTENSION_NAME);
    m_swapChainSupport = HasDeviceExtension(m_physical, VK_KHR_SWAPCHAIN_EXTENSION_NAME);
    if (m_swapChainSupport)
        extensions.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);

    const float priority = 1.0f;
    auto queue = VkStruct<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
    queue.queueFamilyIndex = m_queueFamily;
    queue.queueCount = 1;
    queue.pQueuePriorities = &priority;
    auto info = VkStruct<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, &features);
    info.queueCreateInfoCount = 1;
    info.pQueueCreateInfos = &queue;
    info.enabledExtensionCount = uint32_t(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    const VkResult vr = vkCreateDevice(m_physical, &info, nullptr, &m_device);
    if (vr != VK_SUCCESS) {
        m_device = VK_NULL_HANDLE;
        VM_WARNING << "Device::Create: vkCreateDevice failed (VkResult " << int(vr) << ").";
        return Result::Fail;
    }
    vkGetDeviceQueue(m_device, m_queueFamily, 0, &m_queue);

    m_context = new ImmediateContext(this);
    if (!m_context->Init()) {
        VM_WARNING << "Device::Create: the immediate context could not be made.";
        return Result::Fail;
    }
    return Result::Ok;
}

Device::~Device()
{
    if (m_context) {
        m_context->ClearState();
        if (!IsRemoved())
            m_context->WaitIdle();
    }
    if (m_device)
        vkDeviceWaitIdle(m_device);
    CollectGarbage(UINT64_MAX);
    delete m_context;
    m_context = nullptr;
    if (m_device)
        vkDestroyDevice(m_device, nullptr);
    Core::SafeRelease(m_adapter);
}

Result Device::CreateBuffer(const BufferDesc& desc, const SubresourceData* initialData, Buffer** buffer)
{
    if (!buffer)
        return Result::InvalidArg;
    *buffer = nullptr;
    if (IsRemoved())
        return Result::DeviceRemoved;
    Buffer* b = new Buffer(this, desc);
    return Finish(b, b->Init(initialData), buffer);
}

Result Device::CreateTexture2D(const Texture2DDesc& desc, const SubresourceData* initialData, Texture** texture)
{
    if (!texture)
        return Result::InvalidArg;
    *texture = nullptr;
    if (IsRemoved())
        return Result::DeviceRemoved;
    Texture* t = new Texture(this, ResourceDimension::Texture2D);
    t->m_width = desc.width;
    t->m_height = desc.height;
    t->m_depth = 1;
    t->m_mipLevels = desc.mipLevels;
    t->m_arraySize = desc.arraySize;
    t->m_format = desc.format;
    t->m_sampleCount = desc.sampleCount;
    t->m_sampleQuality = desc.sampleQuality;
    t->m_usage = desc.usage;
    t->m_bindFlags = desc.bindFlags;
    t->m_cpuAccess = desc.cpuAccessFlags;
    t->m_miscFlags = desc.miscFlags;
    return Finish(t, t->Init(initialData), texture);
}

Result Device::CreateTexture3D(const Texture3DDesc& desc, const SubresourceData* initialData, Texture** texture)
{
    if (!texture)
        return Result::InvalidArg;
    *texture = nullptr;
    if (IsRemoved())
        return Result::DeviceRemoved;
    Texture* t = new Texture(this, ResourceDimension::Texture3D);
    t->m_width = desc.width;
    t->m_height = desc.height;
    t->m_depth = desc.depth;
    t->m_mipLevels = desc.mipLevels;
    t->m_arraySize = 1;
    t->m_format = desc.format;
    t->m_usage = desc.usage;
    t->m_bindFlags = desc.bindFlags;
    t->m_cpuAccess = desc.cpuAccessFlags;
    t->m_miscFlags = desc.miscFlags;
    return Finish(t, t->Init(initialData), texture);
}

Result Device::CreateShaderResourceView(Resource* resource, const ShaderResourceViewDesc* desc,
                                        ShaderResourceView** view)
{
    if (!view || !resource)
        return Result::InvalidArg;
    *view = nullptr;
    if (IsRemoved())
        return Result::DeviceRemoved;
    auto* v = new ShaderResourceView(resource);
    return Finish(v, v->Init(desc), view);
}

Result Device::CreateRenderTargetView(Resource* resource, const RenderTargetViewDesc* desc, RenderTargetView** view)
{
    if (!view || !resource)
        return Result::InvalidArg;
    *view = nullptr;
    if (IsRemoved())
        return Result::DeviceRemoved;
    auto* v = new RenderTargetView(resource);
    return Finish(v, v->Init(desc), view);
}

Result Device::CreateDepthStencilView(Resource* resource, const DepthStencilViewDesc* desc, DepthStencilView** view)
{
    if (!view || !resource)
        return Result::InvalidArg;
    *view = nullptr;
    if (IsRemoved())
        return Result::DeviceRemoved;
    auto* v = new DepthStencilView(resource);
    return Finish(v, v->Init(desc), view);
}

Result Device::CreateUnorderedAccessView(Resource* resource, const UnorderedAccessViewDesc* desc,
                                         UnorderedAccessView** view)
{
    if (!view || !resource)
        return Result::InvalidArg;
    *view = nullptr;
    if (IsRemoved())
        return Result::DeviceRemoved;
    auto* v = new UnorderedAccessView(resource);
    return Finish(v, v->Init(desc), view);
}

Result Device::CreateQuery(const QueryDesc& desc, Query** query)
{
    if (!query)
        return Result::InvalidArg;
    *query = nullptr;
    if (IsRemoved())
        return Result::DeviceRemoved;
    auto* q = new Query(this, desc);
    return Finish(q, q->Init(), query);
}

Result Device::CheckFormatSupport(uint32_t format, uint32_t* support) const
{
    if (!support)
        return Result::InvalidArg;
    *support = 0;
    const FormatInfo* f = FormatTable::Find(format);
    if (!f)
        return Result::InvalidArg;
    const bool depth = f->kind == FormatKind::Depth;
    VkFormatProperties props;
    vkGetPhysicalDeviceFormatProperties(m_physical, depth ? f->depthVk : f->vk, &props);
    const VkFormatFeatureFlags tiled = props.optimalTilingFeatures;
    uint32_t s = 0;
    if (f->kind != FormatKind::Typeless && !depth) {
        if (props.bufferFeatures & VK_FORMAT_FEATURE_UNIFORM_TEXEL_BUFFER_BIT)
            s |= FormatSupport::Buffer;
        if (props.bufferFeatures & VK_FORMAT_FEATURE_VERTEX_BUFFER_BIT)
            s |= FormatSupport::VertexBuffer;
    }
    if (format == 42 || format == 57)
        s |= FormatSupport::IndexBuffer;
    if (tiled & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT) {
        s |= FormatSupport::Texture2D | FormatSupport::TextureCube | FormatSupport::Mip | FormatSupport::CpuLockable;
        if (!depth && f->blockSize == 1)
            s |= FormatSupport::Texture3D;
        if (!depth && f->kind != FormatKind::Typeless) {
            s |= FormatSupport::ShaderLoad | FormatSupport::ShaderGather;
            if (tiled & VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT)
                s |= FormatSupport::ShaderSample;
        }
    }
    if (f->depthVk != VK_FORMAT_UNDEFINED && f->kind != FormatKind::Typeless && !depth)
        s |= FormatSupport::ShaderSampleComparison;
    if (!depth && f->kind != FormatKind::Typeless && (tiled & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT)) {
        s |= FormatSupport::RenderTarget;
        if (tiled & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT)
            s |= FormatSupport::Blendable;
        if (m_sampleCounts & VK_SAMPLE_COUNT_4_BIT)
            s |= FormatSupport::MultisampleRenderTarget | FormatSupport::MultisampleLoad |
                 FormatSupport::MultisampleResolve;
    }
    if (depth && (tiled & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT))
        s |= FormatSupport::DepthStencil | FormatSupport::Texture2D;
    if (f->kind != FormatKind::Typeless && !depth && (tiled & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT))
        s |= FormatSupport::TypedUnorderedAccessView;
    // What a swap chain can show: 8-bit RGBA/BGRA (and their sRGB forms) and 10-bit.
    if (format == 28 || format == 29 || format == 87 || format == 91 || format == 24)
        s |= FormatSupport::Display;
    *support = s;
    return s ? Result::Ok : Result::InvalidArg;
}

uint32_t Device::ClampSampleCount(uint32_t requested) const
{
    uint32_t best = 1;
    for (uint32_t count = 1; count <= 64 && count <= requested; count *= 2)
        if (m_sampleCounts & count)
            best = count;
    return best;
}

Result Device::CheckMultisampleQualityLevels(uint32_t format, uint32_t sampleCount, uint32_t* levels) const
{
    if (!levels)
        return Result::InvalidArg;
    *levels = 0;
    if (!FormatTable::Find(format))
        return Result::InvalidArg;
    if (sampleCount >= 1 && sampleCount <= 64 && (sampleCount & (sampleCount - 1)) == 0 &&
        (m_sampleCounts & sampleCount))
        *levels = 1;
    return Result::Ok;
}

void Device::InjectDeviceLoss(Result reason)
{
    VM_MESSAGE << "Device::InjectDeviceLoss: the device is now removed (" << ResultName(reason) << ").";
    // Finish the real GPU work first, so objects released from now on are not in use.
    if (m_context && !IsRemoved())
        m_context->WaitIdle();
    SetRemoved(reason);
}

void Device::SetRemoved(Result reason)
{
    if (m_removedReason == Result::Ok)
        m_removedReason = Succeeded(reason) ? Result::DeviceRemoved : reason;
}

void Device::SetStorageBufferLimit(uint64_t bytes)
{
    if (bytes < m_storageBufferLimit)
        m_storageBufferLimit = bytes;
}

Result Device::AllocateMemory(const VkMemoryRequirements& req, bool hostVisible, bool readBack, MemoryBlock* block)
{
    *block = {};
    const VkMemoryPropertyFlags required =
        hostVisible ? (VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT) : 0;
    const VkMemoryPropertyFlags preferred =
        required | (readBack ? VK_MEMORY_PROPERTY_HOST_CACHED_BIT : VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT);
    uint32_t chosen = UINT32_MAX;
    for (int pass = 0; pass < 2 && chosen == UINT32_MAX; ++pass) {
        const VkMemoryPropertyFlags want = pass == 0 ? preferred : required;
        for (uint32_t i = 0; i < m_memory.memoryTypeCount; ++i)
            if ((req.memoryTypeBits & (1u << i)) && (m_memory.memoryTypes[i].propertyFlags & want) == want) {
                chosen = i;
                break;
            }
    }
    if (chosen == UINT32_MAX)
        return Result::Unsupported;
    auto info = VkStruct<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    info.allocationSize = req.size;
    info.memoryTypeIndex = chosen;
    if (vkAllocateMemory(m_device, &info, nullptr, &block->memory) != VK_SUCCESS) {
        block->memory = VK_NULL_HANDLE;
        return Result::OutOfMemory;
    }
    block->size = req.size;
    const VkMemoryPropertyFlags props = m_memory.memoryTypes[chosen].propertyFlags;
    block->hostCoherent = (props & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT) != 0;
    if (props & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) {
        if (vkMapMemory(m_device, block->memory, 0, VK_WHOLE_SIZE, 0, &block->mapped) != VK_SUCCESS) {
            vkFreeMemory(m_device, block->memory, nullptr);
            *block = {};
            return Result::OutOfMemory;
        }
    }
    m_adapter->AddAllocated(int64_t(block->size));
    return Result::Ok;
}

void Device::FreeMemory(MemoryBlock& block)
{
    if (!block.memory)
        return;
    vkFreeMemory(m_device, block.memory, nullptr);  // unmaps as well
    m_adapter->AddAllocated(-int64_t(block.size));
    block = {};
}

void Device::DeferDestroy(uint64_t serial, std::function<void()> destroy)
{
    if (!m_context || serial == 0 || serial <= m_context->GetCompletedSerial() || IsRemoved()) {
        destroy();
        return;
    }
    m_deferred.push_back({serial, std::move(destroy)});
}

void Device::CollectGarbage(uint64_t completedSerial)
{
    // Destructions may defer further objects: take the due ones out first.
    std::vector<Deferred> due;
    for (size_t i = 0; i < m_deferred.size();) {
        if (m_deferred[i].serial <= completedSerial) {
            due.push_back(std::move(m_deferred[i]));
            m_deferred[i] = std::move(m_deferred.back());
            m_deferred.pop_back();
        } else {
            ++i;
        }
    }
    for (auto& d : due)
        d.destroy();
}

} // namespace Vellamorph::Platform
