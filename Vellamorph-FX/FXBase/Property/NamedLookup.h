#pragma once
// Finding an entry of a property list or group list by its name or by one of its aliases:
// the first match in list order, null when none.
#include <string_view>
#include <vector>

namespace Vellamorph::FXBase {

template <typename T>
T* FindByName(const std::vector<T*>& list, std::string_view name)
{
    for (T* entry : list)
        if (entry->name == name)
            return entry;
    return nullptr;
}

template <typename T>
T* FindByAlias(const std::vector<T*>& list, std::string_view alias)
{
    for (T* entry : list)
        if (entry->HasAlias(alias))
            return entry;
    return nullptr;
}

} // namespace Vellamorph::FXBase
