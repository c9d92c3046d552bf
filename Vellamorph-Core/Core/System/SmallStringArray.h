#pragma once
// An array of narrow strings that keeps its first 8 entries inside the object; later ones
// go to a heap block of 8 strings that doubles (strings copied over) when full.
#include <cstdint>
#include <string>

namespace Vellamorph::Core {

class SmallStringArray {
public:
    static constexpr uint32_t kInlineCount = 8;

    SmallStringArray() = default;
    ~SmallStringArray();
    SmallStringArray(const SmallStringArray&) = delete;
    SmallStringArray& operator=(const SmallStringArray&) = delete;

    void PushBack(const std::string& text);
    // Empties the array; its storage is kept for reuse.
    void Clear();
    uint32_t Count() const { return m_count; }
    // The caller keeps index below Count().
    std::string& operator[](uint32_t index) { return index < kInlineCount ? m_inline[index] : m_heap[index - kInlineCount]; }
    const std::string& operator[](uint32_t index) const
    {
        return index < kInlineCount ? m_inline[index] : m_heap[index - kInlineCount];
    }

private:
    std::string m_inline[kInlineCount];
    std::string* m_heap = nullptr;
    uint32_t m_heapCapacity = 0;
    uint32_t m_count = 0;
};

} // namespace Vellamorph::Core
