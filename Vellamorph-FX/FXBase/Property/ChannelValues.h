#pragma once
// The channel values of a number property: sixteen kept inline, more on the heap. Nearly every
// number has at most sixteen channels, so making one costs no allocation.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

namespace Vellamorph::FXBase {

class ChannelValues {
public:
    static constexpr size_t kInline = 16;

    ChannelValues(size_t count, float value) { Reset(count, value); }
    ChannelValues(const ChannelValues&) = delete;
    ChannelValues& operator=(const ChannelValues&) = delete;

    size_t size() const { return m_size; }
    float* data() { return m_data; }
    const float* data() const { return m_data; }
    float& operator[](size_t i) { return data()[i]; }
    const float& operator[](size_t i) const { return data()[i]; }
    float* begin() { return data(); }
    float* end() { return data() + m_size; }
    const float* begin() const { return data(); }
    const float* end() const { return data() + m_size; }

    void swap(ChannelValues& other)
    {
        std::swap(m_size, other.m_size);
        std::swap(m_heap, other.m_heap);
        std::swap(m_inline, other.m_inline);
        Point();
        other.Point();
    }

private:
    void Reset(size_t count, float value)
    {
        m_size = count;
        if (count > kInline)
            m_heap = std::make_unique<float[]>(count);
        Point();
        std::fill_n(m_data, count, value);
    }

    // Every access goes through the storage pointer: kept instead of chosen each time.
    void Point() { m_data = m_heap ? m_heap.get() : m_inline; }

    size_t m_size = 0;
    std::unique_ptr<float[]> m_heap;
    float* m_data = m_inline;
    float m_inline[kInline];
};

} // namespace Vellamorph::FXBase
