#pragma once
// An object that holds GPU memory and must hear when the render device is lost (release
// it) and reset (recreate it). GPU objects register with the device for their lifetime;
// the device does not own them.
#include <cstdint>

namespace Vellamorph::Core {

class RenderDeviceListener {
public:
    virtual ~RenderDeviceListener() = default;
    virtual bool OnLostDevice() = 0;
    virtual bool OnResetDevice() = 0;
    // Clears the bindings of the object's resource parameters; most objects have none.
    virtual void UnbindResources() {}
    // Bytes of GPU memory the object holds.
    virtual uint64_t GetMemoryUsage() { return 0; }
};

} // namespace Vellamorph::Core
