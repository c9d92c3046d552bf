#pragma once
#include "Vellamorph-Core/Core/System/RefCounter.h"

namespace Vellamorph::Core {

// The vertex input layout of the render device's implementation.
class BaseVertexLayout : public RefCounter {
public:
    ~BaseVertexLayout() override = default;
};

} // namespace Vellamorph::Core
