#pragma once
// A render target of the render device's implementation; counted, and told of a lost and a
// reset device.
#include "Vellamorph-Core/Core/Renderer/RenderDeviceListener.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

namespace Vellamorph::Core {

class BaseRenderTarget : public RenderDeviceListener, public RefCounter {
public:
    ~BaseRenderTarget() override = default;
};

} // namespace Vellamorph::Core
