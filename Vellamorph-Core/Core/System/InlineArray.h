#pragma once
// A list whose first N elements live inside the owning object; further ones go to a heap
// array that starts at N entries and doubles when full. Clearing keeps the heap array, so a
// list that grew once needs no allocation again.
#include <cstdint>
#include <utility>

namespace Vellamorph::Core {

template <class T, uint32_t N>
class InlineArray {
public:
    InlineArray() = default;
    ~InlineArray() { delete[] m_heap; }
    InlineArray(const InlineArray&) = delete;
    InlineArray& operator=(const InlineArray&) = delete;

    uint32_t Count() const { return m_count; }
    T& operator[](uint32_t i) { return i < N ? m_inline[i] : m_heap[i - N]; }
    const T& operator[](uint32_t i) const { return i < N ? m_inline[i] : m_heap[i - N]; }

    void PushBack(const T& value)
    {
        if (m_count >= N && m_count - N >= m_heapCapacity) {
            const uint32_t capacity = m_heapCapacity ? m_heapCapacity * 2 : N;
            T* fresh = new T[capacity]();
            for (uint32_t i = 0; i < m_heapCapacity; ++i)
                fresh[i] = std::move(m_heap[i]);
            delete[] m_heap;
            m_heap = fresh;
            m_heapCapacity = capacity;
        }
        (*this)[m_count++] = value;
    }

    // Removes the element at i, keeping the order of the rest.
    void RemoveAt(uint32_t i)
    {
        for (uint32_t j = i; j + 1 < m_count; ++j)
            (*this)[j] = std::move((*this)[j + 1]);
        --m_count;
    }

    void Clear() { m_count = 0; }
    uint32_t HeapCapacity() const { return m_heapCapacity; }

private:
    T m_inline[N] = {};
    T* m_heap = nullptr;
    uint32_t m_heapCapacity = 0;
    uint32_t m_count = 0;
};

} // namespace Vellamorph::Core
