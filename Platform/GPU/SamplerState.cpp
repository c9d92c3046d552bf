#include "Platform/GPU/SamplerState.h"
#include "Platform/GPU/ImmediateContext.h"
#include "Platform/GPU/StateObject.h"
#include "Platform/GPU/VulkanStruct.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>
#include <map>

namespace Vellamorph::Platform {

namespace {

std::map<std::pair<Device*, std::string>, SamplerState*>& Registry()
{
    static std::map<std::pair<Device*, std::string>, SamplerState*> registry;
    return registry;
}

VkSamplerAddressMode Address(uint32_t mode)
{
    switch (mode) {
    case 1: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
    case 2: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
    case 4: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER;
    case 5: return VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
    default: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
    }
}

VkBorderColor Border(const float c[4])
{
    if (c[3] < 0.5f)
        return VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
    return (c[0] + c[1] + c[2]) < 1.5f ? VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK : VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
}

} // namespace

VkCompareOp ToVkCompareOp(uint32_t d3dFunc)
{
    return d3dFunc >= 1 && d3dFunc <= 8 ? VkCompareOp(d3dFunc - 1) : VK_COMPARE_OP_ALWAYS;
}

Result SamplerState::Create(Device* device, const SamplerStateDesc& desc, SamplerState** state)
{
    if (!device || !state)
        return Result::InvalidArg;
    *state = nullptr;
    std::string key = StateKey(desc);
    auto it = Registry().find({device, key});
    if (it != Registry().end()) {
        it->second->AddRef();
        *state = it->second;
        return Result::Ok;
    }
    auto* s = new SamplerState(device, desc, key);
    const uint32_t f = desc.filter;
    const bool anisotropic = (f & 0x40) != 0;
    auto info = VkStruct<VkSamplerCreateInfo>(VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO);
    info.magFilter = (f & 0x4) || anisotropic ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.minFilter = (f & 0x10) || anisotropic ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.mipmapMode = (f & 0x1) || anisotropic ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = Address(desc.addressU);
    info.addressModeV = Address(desc.addressV);
    info.addressModeW = Address(desc.addressW);
    info.mipLodBias = desc.mipLODBias;
    info.anisotropyEnable = anisotropic ? VK_TRUE : VK_FALSE;
    info.maxAnisotropy = float(std::clamp(desc.maxAnisotropy, 1u, 16u));
    info.compareEnable = (f & 0x80) ? VK_TRUE : VK_FALSE;
    info.compareOp = ToVkCompareOp(desc.comparisonFunc);
    info.minLod = std::max(desc.minLOD, 0.0f);
    info.maxLod = std::max(info.minLod, std::min(desc.maxLOD, 1000.0f));
    info.borderColor = Border(desc.borderColor);
    if (vkCreateSampler(device->GetVkDevice(), &info, nullptr, &s->m_sampler) != VK_SUCCESS) {
        s->m_sampler = VK_NULL_HANDLE;
        VM_WARNING << "SamplerState::Create: the sampler could not be made.";
        s->Release();
        return Result::Fail;
    }
    Registry()[{device, key}] = s;
    *state = s;
    return Result::Ok;
}

SamplerState::SamplerState(Device* device, const SamplerStateDesc& desc, std::string key)
    : m_device(device), m_desc(desc), m_key(std::move(key))
{
    m_device->AddRef();
}

SamplerState::~SamplerState()
{
    auto it = Registry().find({m_device, m_key});
    if (it != Registry().end() && it->second == this)
        Registry().erase(it);
    if (m_sampler) {
        VkDevice vk = m_device->GetVkDevice();
        VkSampler sampler = m_sampler;
        m_device->DeferDestroy(m_device->GetImmediateContext()->GetRecordingSerial(),
                               [vk, sampler] { vkDestroySampler(vk, sampler, nullptr); });
    }
    m_device->Release();
}

} // namespace Vellamorph::Platform
