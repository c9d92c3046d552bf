#pragma once
// The kind of a constant buffer is set by its implementation.
#include "Vellamorph-Core/Core/Renderer/BaseBuffer.h"

namespace Vellamorph::Core {

class BaseConstantBuffer : public BaseBuffer {};

} // namespace Vellamorph::Core
