#pragma once
// Growable array: data, count, capacity and a borrowed-storage flag. The capacity becomes
// 16 at the first append and doubles when full. Borrowed storage is never freed.
#include <cstdint>
#include <utility>

namespace Vellamorph::Core {

template <class T>
class Array {
public:
    Array() = default;
    ~Array() { FreeStorage(); }
    Array(const Array& other) { *this = other; }
    Array& operator=(const Array& other)
    {
        if (this != &other) {
            count = 0;
            Reserve(other.count);
            for (uint32_t i = 0; i < other.count; ++i)
                data[i] = other.data[i];
            count = other.count;
        }
        return *this;
    }
    Array(Array&& other) noexcept { Swap(other); }
    Array& operator=(Array&& other) noexcept
    {
        Swap(other);
        return *this;
    }

    // Uses storage the array does not own.
    void Borrow(T* storage, uint32_t n)
    {
        FreeStorage();
        data = storage;
        count = capacity = n;
        borrowed = true;
    }

    // Reallocates to exactly newCapacity (value-initialised), keeping min(count, newCapacity).
    void Reserve(uint32_t newCapacity)
    {
        T* fresh = newCapacity ? new T[newCapacity]() : nullptr;
        const uint32_t kept = count < newCapacity ? count : newCapacity;
        for (uint32_t i = 0; i < kept; ++i)
            fresh[i] = std::move(data[i]);
        if (!borrowed)
            delete[] data;
        data = fresh;
        capacity = newCapacity;
        count = kept;
        borrowed = false;
    }

    void PushBack(const T& value)
    {
        if (count >= capacity)
            Reserve(capacity == 0 ? 16 : capacity * 2);
        data[count++] = value;
    }

    void PushBack(T&& value)
    {
        if (count >= capacity)
            Reserve(capacity == 0 ? 16 : capacity * 2);
        data[count++] = std::move(value);
    }

    // Frees owned storage; count and capacity are left as they are.
    void FreeStorage()
    {
        if (!borrowed)
            delete[] data;
        data = nullptr;
        borrowed = false;
    }

    void Clear() { count = 0; }
    uint32_t Count() const { return count; }
    T& operator[](uint32_t i) { return data[i]; }
    const T& operator[](uint32_t i) const { return data[i]; }
    T* begin() { return data; }
    T* end() { return data + count; }
    const T* begin() const { return data; }
    const T* end() const { return data + count; }

    T* data = nullptr;
    uint32_t count = 0;
    uint32_t capacity = 0;
    bool borrowed = false;

private:
    void Swap(Array& o) noexcept
    {
        std::swap(data, o.data);
        std::swap(count, o.count);
        std::swap(capacity, o.capacity);
        std::swap(borrowed, o.borrowed);
    }
};

} // namespace Vellamorph::Core
