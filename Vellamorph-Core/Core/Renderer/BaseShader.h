#pragma once
#include "Vellamorph-Core/Core/System/RefCounter.h"

namespace Vellamorph::Core {

// A compiled effect of the render device's implementation.
class BaseShader : public RefCounter {
public:
    ~BaseShader() override = default;
};

} // namespace Vellamorph::Core
