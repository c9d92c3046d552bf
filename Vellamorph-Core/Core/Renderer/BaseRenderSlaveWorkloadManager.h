#pragma once
// Splits a frame's work among render slaves; the base processes nothing.
#include <cstdint>

namespace Vellamorph::Core {

class BaseRenderSlaveWorkloadManager {
public:
    virtual ~BaseRenderSlaveWorkloadManager() = default;
    virtual bool Process(void* renderContext, int32_t value, bool flag)
    {
        (void)renderContext;
        (void)value;
        (void)flag;
        return false;
    }
};

} // namespace Vellamorph::Core
