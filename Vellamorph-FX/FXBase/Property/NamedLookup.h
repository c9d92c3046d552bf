#pragma once
// Finding an entry of a property list or group list by its name or by one of its aliases:
// the first match in list order, null when none.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace Vellamorph::FXBase {

// Equality of two runs of n bytes; the short ones, the usual, by whole words without a call.
inline bool SameBytes(const char* a, const char* b, size_t n)
{
    const auto load8 = [](const char* p) {
        uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    const auto load4 = [](const char* p) {
        uint32_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    };
    if (n >= 8 && n <= 16)
        return load8(a) == load8(b) && load8(a + n - 8) == load8(b + n - 8);
    if (n >= 4 && n < 8)
        return load4(a) == load4(b) && load4(a + n - 4) == load4(b + n - 4);
    if (n < 4) {
        for (size_t i = 0; i < n; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    return std::memcmp(a, b, n) == 0;
}

// Name equality. Names of one list often share a long start and differ only at the end
// ("Position X", "Position Y"): word compares settle them without a call.
inline bool SameName(const std::string& known, std::string_view name)
{
    return known.size() == name.size() && SameBytes(known.data(), name.data(), name.size());
}

template <typename List>
auto FindByName(const List& list, std::string_view name) -> typename List::value_type
{
    for (auto* entry : list)
        if (SameName(entry->name, name))
            return entry;
    return nullptr;
}

template <typename List>
auto FindByAlias(const List& list, std::string_view alias) -> typename List::value_type
{
    for (auto* entry : list)
        if (entry->HasAlias(alias))
            return entry;
    return nullptr;
}

} // namespace Vellamorph::FXBase
