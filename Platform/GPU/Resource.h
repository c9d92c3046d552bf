#pragma once
// Base of buffers and textures: the owning device (a held reference) and what the immediate
// context tracks per resource to place barriers and to know when the GPU is done with it.
#include "Platform/GPU/GPUTypes.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

class Device;

enum class ResourceDimension : uint32_t { Buffer = 1, Texture2D = 3, Texture3D = 4 };

// Accesses recorded since the last barrier that covered the resource.
struct AccessState {
    VkPipelineStageFlags2 writeStages = 0;   // pending write (not yet made visible)
    VkAccessFlags2 writeAccess = 0;
    VkPipelineStageFlags2 readStages = 0;    // reads since the last write barrier
};

class Resource : public Core::RefCounter {
public:
    ResourceDimension GetDimension() const { return m_dimension; }
    Device* GetDevice() const { return m_device; }
    Usage GetUsage() const { return m_usage; }
    uint32_t GetCpuAccessFlags() const { return m_cpuAccess; }
    uint32_t GetBindFlags() const { return m_bindFlags; }

    // Layer internals: the submission serial that last used the resource, and the barrier
    // state of the command buffer being recorded.
    uint64_t lastUseSerial = 0;
    AccessState access;

protected:
    Resource(Device* device, ResourceDimension dimension);
    ~Resource() override;

    Device* m_device = nullptr;  // owned reference
    ResourceDimension m_dimension;
    Usage m_usage = Usage::Default;
    uint32_t m_cpuAccess = 0;
    uint32_t m_bindFlags = 0;
};

} // namespace Vellamorph::Platform
