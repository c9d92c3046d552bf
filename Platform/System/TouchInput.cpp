#include "Platform/System/TouchInput.h"

#include <vector>

namespace Vellamorph::Platform {

struct TouchInputBatch {
    std::vector<TouchInput> inputs;
};

TouchInputHandle OpenTouchInputs(const TouchInput* inputs, uint32_t count)
{
    auto* batch = new TouchInputBatch;
    if (inputs != nullptr)
        batch->inputs.assign(inputs, inputs + count);
    return batch;
}

bool ReadTouchInputs(TouchInputHandle handle, uint32_t count, TouchInput* out, int recordSize)
{
    if (handle == nullptr || out == nullptr || recordSize != int(sizeof(TouchInput)) ||
        count > handle->inputs.size())
        return false;
    for (uint32_t i = 0; i < count; ++i)
        out[i] = handle->inputs[i];
    return true;
}

void CloseTouchInputs(TouchInputHandle handle)
{
    delete handle;
}

} // namespace Vellamorph::Platform
