#pragma once
// An immutable sampler (D3D11 filter, address and comparison numbers); equal descriptions
// share one object. Vulkan has only fixed border colours: the nearest of transparent black,
// opaque black and opaque white is used.
#include "Platform/GPU/Device.h"
#include "Platform/GPU/EffectDescription.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <string>
#include <vulkan/vulkan.h>

namespace Vellamorph::Platform {

class SamplerState : public Core::RefCounter {
public:
    static Result Create(Device* device, const SamplerStateDesc& desc, SamplerState** state);
    const SamplerStateDesc& GetDesc() const { return m_desc; }
    VkSampler GetVkSampler() const { return m_sampler; }

private:
    SamplerState(Device* device, const SamplerStateDesc& desc, std::string key);
    ~SamplerState() override;

    Device* m_device;  // owned reference
    SamplerStateDesc m_desc;
    std::string m_key;
    VkSampler m_sampler = VK_NULL_HANDLE;
};

// D3D11 comparison function (1 NEVER .. 8 ALWAYS) as Vulkan's.
VkCompareOp ToVkCompareOp(uint32_t d3dFunc);

} // namespace Vellamorph::Platform
