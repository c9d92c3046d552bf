#pragma once
// A compiled uber shader of the render engine.
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::Core {

struct UberShaderVariableDesc {
    int32_t value0 = 0;
    int32_t value1 = 0;
    int32_t value2 = 0;
    std::string name;
};

class BaseUberShader : public RefCounter {
public:
    ~BaseUberShader() override = default;
    virtual void PrepareWrite() = 0;
    // Appends the shader's variable descriptions to the caller's list.
    virtual void GetVariableDescs(std::vector<UberShaderVariableDesc>& out) = 0;
};

} // namespace Vellamorph::Core
