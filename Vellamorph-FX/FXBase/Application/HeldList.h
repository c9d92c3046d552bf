#pragma once
// A list of reference-counted objects that holds one reference on each entry: the folder
// lists of the resource manager and of its folders keep their entries this way.
#include <algorithm>
#include <vector>

namespace Vellamorph::FXBase::HeldList {

// Appends item and takes a reference on it; false for none.
template <class T>
bool Add(std::vector<T*>& list, T* item)
{
    if (!item)
        return false;
    item->AddRef();
    list.push_back(item);
    return true;
}

// Takes item off the list without releasing it; false when it is not listed.
template <class T>
bool Remove(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it == list.end())
        return false;
    list.erase(it);
    return true;
}

// Takes item off the list and releases the list's reference.
template <class T>
bool Delete(std::vector<T*>& list, T* item)
{
    if (!Remove(list, item))
        return false;
    item->Release();
    return true;
}

} // namespace Vellamorph::FXBase::HeldList
