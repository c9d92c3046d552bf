#pragma once
// Moving one entry of a pointer list next to another, as the layer's node list and the
// scene's layer list do.
#include <algorithm>
#include <vector>

namespace Vellamorph::FXBase {

// True when a and b are two different entries of the list: the only case a move may go ahead.
template <typename T>
bool AreTwoEntriesOf(const std::vector<T*>& list, const T* a, const T* b)
{
    return a != b && std::find(list.begin(), list.end(), a) != list.end() &&
           std::find(list.begin(), list.end(), b) != list.end();
}

// Puts entry just before or just after target, keeping the order of the others; an entry
// already in the list leaves its old place.
template <typename T>
void MoveBeside(std::vector<T*>& list, T* entry, T* target, bool before)
{
    std::vector<T*> order;
    order.reserve(list.size() + 1);
    for (T* item : list) {
        if (item == entry)
            continue;
        if (item == target) {
            if (before) {
                order.push_back(entry);
                order.push_back(target);
            } else {
                order.push_back(target);
                order.push_back(entry);
            }
            continue;
        }
        order.push_back(item);
    }
    list.swap(order);
}

} // namespace Vellamorph::FXBase
