#pragma once
// The channel values of a number property: sixteen kept inline, more on the heap. Nearly every
// number has at most sixteen channels, so making one costs no allocation. The heap pointer
// shares the inline storage (the size tells which is in use): every property carries one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Vellamorph::FXBase {

class ChannelValues {
public:
    static constexpr size_t kInline = 16;

    ChannelValues(size_t count, float value)
    {
        m_size = static_cast<uint32_t>(count);
        if (count > kInline)
            m_heap = new float[count];
        std::fill_n(data(), count, value);
    }
    ~ChannelValues()
    {
        if (OnHeap())
            delete[] m_heap;
    }
    ChannelValues(const ChannelValues&) = delete;
    ChannelValues& operator=(const ChannelValues&) = delete;

    size_t size() const { return m_size; }
    float* data() { return OnHeap() ? m_heap : m_inline; }
    const float* data() const { return OnHeap() ? m_heap : m_inline; }
    float& operator[](size_t i) { return data()[i]; }
    const float& operator[](size_t i) const { return data()[i]; }
    float* begin() { return data(); }
    float* end() { return data() + m_size; }
    const float* begin() const { return data(); }
    const float* end() const { return data() + m_size; }

    void swap(ChannelValues& other)
    {
        if (OnHeap() && other.OnHeap()) {
            std::swap(m_heap, other.m_heap);
        } else if (!OnHeap() && !other.OnHeap()) {
            std::swap(m_inline, other.m_inline);
        } else {
            ChannelValues& small = OnHeap() ? other : *this;
            ChannelValues& large = OnHeap() ? *this : other;
            float* heap = large.m_heap;
            std::copy_n(small.m_inline, kInline, large.m_inline);
            small.m_heap = heap;
        }
        std::swap(m_size, other.m_size);
    }

private:
    bool OnHeap() const { return m_size > kInline; }

    union {
        float m_inline[kInline];
        float* m_heap;
    };
    uint32_t m_size;
};

} // namespace Vellamorph::FXBase
