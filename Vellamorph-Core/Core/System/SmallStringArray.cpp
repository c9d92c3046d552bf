#include "Vellamorph-Core/Core/System/SmallStringArray.h"

namespace Vellamorph::Core {

SmallStringArray::~SmallStringArray()
{
    delete[] m_heap;
}

void SmallStringArray::PushBack(const std::string& text)
{
    if (m_count < kInlineCount) {
        m_inline[m_count++] = text;
        return;
    }
    const uint32_t heapIndex = m_count - kInlineCount;
    if (heapIndex >= m_heapCapacity) {
        const uint32_t capacity = m_heapCapacity == 0 ? kInlineCount : m_heapCapacity * 2;
        std::string* block = new std::string[capacity];
        for (uint32_t i = 0; i < heapIndex; ++i)
            block[i] = m_heap[i];
        // Copied before the old block goes: text may be one of its strings.
        block[heapIndex] = text;
        delete[] m_heap;
        m_heap = block;
        m_heapCapacity = capacity;
    } else {
        m_heap[heapIndex] = text;
    }
    ++m_count;
}

void SmallStringArray::Clear()
{
    for (uint32_t i = 0; i < m_count; ++i)
        (*this)[i].clear();
    m_count = 0;
}

} // namespace Vellamorph::Core
