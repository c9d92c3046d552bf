#pragma once
#include "Vellamorph-Core/Core/Renderer/BaseBuffer.h"

namespace Vellamorph::Core {

class BaseVertexBuffer : public BaseBuffer {
public:
    BaseVertexBuffer() { m_kind = kVertexBuffer; }
};

} // namespace Vellamorph::Core
