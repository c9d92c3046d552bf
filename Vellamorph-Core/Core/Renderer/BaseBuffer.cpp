#include "Vellamorph-Core/Core/Renderer/BaseBuffer.h"

#include <cstdlib>

namespace Vellamorph::Core {

BaseBuffer::~BaseBuffer() { std::free(m_data); }

void BaseBuffer::SetData(void* block)
{
    // Handing the same block over again must not free the block being kept.
    if (block == m_data)
        return;
    std::free(m_data);
    m_data = block;
}

} // namespace Vellamorph::Core
