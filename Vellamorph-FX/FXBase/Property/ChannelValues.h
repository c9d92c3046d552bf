#pragma once
// The channel values of a number property: sixteen kept inline, more on the heap. Nearly every
// number has at most sixteen channels, so making one costs no allocation.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Vellamorph::FXBase {

class ChannelValues {
public:
    static constexpr size_t kInline = 16;

    ChannelValues(size_t count, float value) : m_size(static_cast<uint32_t>(count))
    {
        m_data = count > kInline ? new float[count] : m_inline;
        std::fill_n(m_data, count, value);
    }
    ~ChannelValues()
    {
        if (OnHeap())
            delete[] m_data;
    }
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
        if (OnHeap() && other.OnHeap()) {
            std::swap(m_data, other.m_data);
        } else if (!OnHeap() && !other.OnHeap()) {
            std::swap(m_inline, other.m_inline);
        } else {
            ChannelValues& small = OnHeap() ? other : *this;
            ChannelValues& large = OnHeap() ? *this : other;
            small.m_data = large.m_data;
            std::copy_n(small.m_inline, kInline, large.m_inline);
            large.m_data = large.m_inline;
        }
        std::swap(m_size, other.m_size);
    }

private:
    bool OnHeap() const { return m_data != m_inline; }

    // Every access goes through the storage pointer: kept instead of chosen each time. The
    // size comes last, so an owner declaring this [[no_unique_address]] may put a 4-byte
    // field in the padding after it.
    float* m_data;
    float m_inline[kInline];
    uint32_t m_size;
};

} // namespace Vellamorph::FXBase
