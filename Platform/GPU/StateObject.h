#pragma once
// Immutable pipeline state objects (blend, depth-stencil, rasterizer): a description fixed at
// creation. Equal descriptions give the same object (another reference on it), so pipelines
// keyed by state pointers are shared by every user of that state.
#include "Platform/GPU/Device.h"
#include "Platform/GPU/EffectDescription.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <map>
#include <string>

namespace Vellamorph::Platform {

// The bytes of a description, field by field, as the de-duplication key.
std::string StateKey(const BlendStateDesc& d);
std::string StateKey(const DepthStencilStateDesc& d);
std::string StateKey(const RasterizerStateDesc& d);
std::string StateKey(const SamplerStateDesc& d);

template <class Desc>
class StateObject : public Core::RefCounter {
public:
    // The caller's reference on the one object of this description on the device.
    static Result Create(Device* device, const Desc& desc, StateObject** state)
    {
        if (!state)
            return Result::InvalidArg;
        const std::string key = StateKey(desc);
        auto& registry = Registry();
        auto it = registry.find({device, key});
        if (it != registry.end()) {
            it->second->AddRef();
            *state = it->second;
            return Result::Ok;
        }
        auto* object = new StateObject(device, desc, key);
        registry[{device, key}] = object;
        *state = object;
        return Result::Ok;
    }
    const Desc& GetDesc() const { return m_desc; }
    Device* GetDevice() const { return m_device; }

private:
    StateObject(Device* device, const Desc& desc, std::string key) : m_device(device), m_desc(desc), m_key(std::move(key))
    {
    }
    ~StateObject() override { Registry().erase({m_device, m_key}); }
    static std::map<std::pair<Device*, std::string>, StateObject*>& Registry()
    {
        static std::map<std::pair<Device*, std::string>, StateObject*> registry;
        return registry;
    }

    Device* m_device;
    Desc m_desc;
    std::string m_key;
};

using BlendState = StateObject<BlendStateDesc>;
using DepthStencilState = StateObject<DepthStencilStateDesc>;
using RasterizerState = StateObject<RasterizerStateDesc>;

} // namespace Vellamorph::Platform
