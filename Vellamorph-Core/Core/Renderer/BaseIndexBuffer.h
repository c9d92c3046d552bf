#pragma once
#include "Vellamorph-Core/Core/Renderer/BaseBuffer.h"

namespace Vellamorph::Core {

class BaseIndexBuffer : public BaseBuffer {
public:
    BaseIndexBuffer() { m_kind = kIndexBuffer; }
};

} // namespace Vellamorph::Core
