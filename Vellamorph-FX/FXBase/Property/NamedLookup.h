#pragma once
// Finding an entry of a property list or group list by its name or by one of its aliases:
// the first match in list order, null when none.
#include <cstring>
#include <string>
#include <string_view>

namespace Vellamorph::FXBase {

// Name equality. Names of one list often differ only in their last letter ("Position X",
// "Position Y"): the end letters are compared before the rest.
inline bool SameName(const std::string& known, std::string_view name)
{
    const size_t n = known.size();
    if (n != name.size())
        return false;
    if (n == 0)
        return true;
    const char* a = known.data();
    const char* b = name.data();
    if (a[n - 1] != b[n - 1] || a[0] != b[0])
        return false;
    return n <= 2 || std::memcmp(a + 1, b + 1, n - 2) == 0;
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
