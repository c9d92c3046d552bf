#include "Platform/GPU/Factory.h"
#include "Platform/GPU/VulkanStruct.h"

#include "Platform/GPU/Adapter.h"
#include "Platform/GPU/VulkanExtensions.h"
#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringConversion.h"

#include <algorithm>
#include <cstring>

namespace Vellamorph::Platform {

namespace {

std::vector<AdapterOverride>& Overrides()
{
    static std::vector<AdapterOverride> overrides;
    return overrides;
}

const char* const kValidationLayer = "VK_LAYER_KHRONOS_validation";

bool HasLayer(const char* name)
{
    uint32_t count = 0;
    vkEnumerateInstanceLayerProperties(&count, nullptr);
    std::vector<VkLayerProperties> layers(count);
    vkEnumerateInstanceLayerProperties(&count, layers.data());
    for (const auto& l : layers)
        if (std::strcmp(l.layerName, name) == 0)
            return true;
    return false;
}

bool HasInstanceExtension(const char* name)
{
    uint32_t count = 0;
    vkEnumerateInstanceExtensionProperties(nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateInstanceExtensionProperties(nullptr, &count, extensions.data());
    for (const auto& e : extensions)
        if (std::strcmp(e.extensionName, name) == 0)
            return true;
    return false;
}

// 11_1 with everything the layer needs, 10_1 when something is missing; 0 without Vulkan 1.3.
uint32_t ProbeLevel(VkPhysicalDevice physical)
{
    VkPhysicalDeviceProperties props;
    vkGetPhysicalDeviceProperties(physical, &props);
    if (props.apiVersion < VK_API_VERSION_1_3)
        return 0;
    auto robust = VkStruct<VkPhysicalDeviceRobustness2FeaturesEXT>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT);
    auto v13 = VkStruct<VkPhysicalDeviceVulkan13Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES, &robust);
    auto v12 = VkStruct<VkPhysicalDeviceVulkan12Features>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES, &v13);
    auto features = VkStruct<VkPhysicalDeviceFeatures2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &v12);
    const bool hasRobustness = HasDeviceExtension(physical, VK_EXT_ROBUSTNESS_2_EXTENSION_NAME);
    if (!hasRobustness)
        v13.pNext = nullptr;
    vkGetPhysicalDeviceFeatures2(physical, &features);
    const bool complete = hasRobustness && HasDeviceExtension(physical, VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME) &&
                          robust.robustBufferAccess2 && robust.robustImageAccess2 && robust.nullDescriptor &&
                          v13.dynamicRendering && v13.synchronization2 && v13.maintenance4 &&
                          v12.scalarBlockLayout && v12.uniformBufferStandardLayout && v12.timelineSemaphore && v12.hostQueryReset &&
                          features.features.robustBufferAccess && features.features.independentBlend &&
                          features.features.imageCubeArray && features.features.fragmentStoresAndAtomics &&
                          features.features.shaderStorageImageExtendedFormats;
    return complete ? FeatureLevel::Level_11_1 : FeatureLevel::Level_10_1;
}

AdapterDesc Describe(VkPhysicalDevice physical)
{
    auto driver = VkStruct<VkPhysicalDeviceDriverProperties>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES);
    auto props = VkStruct<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &driver);
    vkGetPhysicalDeviceProperties2(physical, &props);
    VkPhysicalDeviceMemoryProperties memory;
    vkGetPhysicalDeviceMemoryProperties(physical, &memory);

    AdapterDesc d;
    d.description = Core::Utf8ToWide(props.properties.deviceName);
    d.vendorId = props.properties.vendorID;
    d.deviceId = props.properties.deviceID;
    const bool discrete = props.properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
    for (uint32_t i = 0; i < memory.memoryHeapCount; ++i) {
        const auto& heap = memory.memoryHeaps[i];
        if (discrete && (heap.flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT))
            d.dedicatedVideoMemory += heap.size;
        else
            d.sharedSystemMemory += heap.size;
    }
    if (props.properties.deviceType == VK_PHYSICAL_DEVICE_TYPE_CPU)
        d.flags |= AdapterFlag::Software;
    d.driverVersion = driver.driverInfo[0] ? std::string(driver.driverInfo) : std::to_string(props.properties.driverVersion);
    return d;
}

int TypeRank(VkPhysicalDevice physical)
{
    VkPhysicalDeviceProperties props;
    vkGetPhysicalDeviceProperties(physical, &props);
    switch (props.deviceType) {
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: return 0;
    case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: return 1;
    case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: return 2;
    case VK_PHYSICAL_DEVICE_TYPE_CPU: return 4;
    default: return 3;
    }
}

} // namespace

Result Factory::Create(bool debug, Factory** factory)
{
    if (!factory)
        return Result::InvalidArg;
    *factory = nullptr;
    auto app = VkStruct<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    app.pApplicationName = "Vellamorph";
    app.pEngineName = "Vellamorph";
    app.apiVersion = VK_API_VERSION_1_3;
    auto info = VkStruct<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    info.pApplicationInfo = &app;
    const bool validation = debug && HasLayer(kValidationLayer);
    if (debug && !validation)
        VM_WARNING << "Factory::Create: the Vulkan validation layer is not installed.";
    if (validation) {
        info.enabledLayerCount = 1;
        info.ppEnabledLayerNames = &kValidationLayer;
    }
    // Window surfaces for swap chains, where the loader offers them; headless without.
    std::vector<const char*> extensions;
    if (HasInstanceExtension(VK_KHR_SURFACE_EXTENSION_NAME)) {
        static const char* const kPlatformSurfaces[] = {"VK_KHR_xlib_surface", "VK_KHR_xcb_surface",
                                                        "VK_KHR_wayland_surface"};
        for (const char* name : kPlatformSurfaces)
            if (HasInstanceExtension(name))
                extensions.push_back(name);
        if (!extensions.empty())
            extensions.insert(extensions.begin(), VK_KHR_SURFACE_EXTENSION_NAME);
    }
    info.enabledExtensionCount = uint32_t(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    VkInstance instance = VK_NULL_HANDLE;
    const VkResult vr = vkCreateInstance(&info, nullptr, &instance);
    if (vr != VK_SUCCESS) {
        VM_WARNING << "Factory::Create: no Vulkan 1.3 instance (VkResult " << int(vr) << ").";
        return Result::Unsupported;
    }
    Factory* f = new Factory();
    f->m_instance = instance;
    f->m_debug = validation;
    f->m_surfaces = !extensions.empty();
    f->ListAdapters();
    *factory = f;
    return Result::Ok;
}

Factory::~Factory()
{
    if (m_instance)
        vkDestroyInstance(m_instance, nullptr);
}

void Factory::ListAdapters()
{
    uint32_t count = 0;
    vkEnumeratePhysicalDevices(m_instance, &count, nullptr);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(m_instance, &count, devices.data());
    devices.resize(count);
    std::stable_sort(devices.begin(), devices.end(),
                     [](VkPhysicalDevice a, VkPhysicalDevice b) { return TypeRank(a) < TypeRank(b); });

    std::vector<Entry> real;
    for (VkPhysicalDevice physical : devices) {
        Entry e;
        e.physical = physical;
        e.desc = Describe(physical);
        e.featureLevel = ProbeLevel(physical);
        e.probeFails = e.featureLevel == 0;
        if ((e.desc.flags & AdapterFlag::Software) && !m_warp.physical && !e.probeFails)
            m_warp = e;
        real.push_back(std::move(e));
    }

    const auto& overrides = Overrides();
    if (overrides.empty()) {
        m_entries = std::move(real);
        return;
    }
    // Stand-ins share the first real device that could carry a device.
    VkPhysicalDevice backing = VK_NULL_HANDLE;
    for (const Entry& e : real)
        if (e.featureLevel >= FeatureLevel::Level_11_0) {
            backing = e.physical;
            break;
        }
    for (const AdapterOverride& o : overrides) {
        Entry e;
        e.physical = backing;
        e.desc = o.desc;
        e.featureLevel = o.featureLevel;
        e.probeFails = o.featureLevel == 0 || !backing;
        m_entries.push_back(std::move(e));
    }
}

Result Factory::EnumAdapters(uint32_t index, Adapter** adapter)
{
    if (!adapter)
        return Result::InvalidArg;
    *adapter = nullptr;
    if (index >= m_entries.size())
        return Result::NotFound;
    const Entry& e = m_entries[index];
    *adapter = new Adapter(this, e.physical, e.desc, e.featureLevel, e.probeFails);
    return Result::Ok;
}

Result Factory::EnumWarpAdapter(Adapter** adapter)
{
    if (!adapter)
        return Result::InvalidArg;
    *adapter = nullptr;
    if (!m_warp.physical)
        return Result::NotFound;
    *adapter = new Adapter(this, m_warp.physical, m_warp.desc, m_warp.featureLevel, m_warp.probeFails);
    return Result::Ok;
}

void Factory::SetAdapterOverrides(std::vector<AdapterOverride> overrides)
{
    Overrides() = std::move(overrides);
}

} // namespace Vellamorph::Platform
