#include "Vellamorph-Core/Core/Renderer/OutputFeedManager.h"

#include <set>

namespace Vellamorph::Core {

namespace {

template <class T>
void RemoveLast(Array<T*>& list, T* record)
{
    for (uint32_t i = list.Count(); i-- > 0;) {
        if (list[i] == record) {
            for (uint32_t j = i + 1; j < list.Count(); ++j)
                list[j - 1] = list[j];
            --list.count;
            return;
        }
    }
}

// A record listed twice is still deleted once.
template <class T>
void DeleteAll(Array<T*>& list)
{
    std::set<T*> deleted;
    for (T* record : list)
        if (deleted.insert(record).second)
            delete record;
    list.Clear();
}

} // namespace

OutputFeedManager::~OutputFeedManager()
{
    DeleteAll(m_displays);
    DeleteAll(m_regions);
}

void OutputFeedManager::AddDisplay(OutputDisplay* display) { m_displays.PushBack(display); }
void OutputFeedManager::RemoveDisplay(OutputDisplay* display) { RemoveLast(m_displays, display); }
void OutputFeedManager::AddRegion(OutputFeed* region) { m_regions.PushBack(region); }
void OutputFeedManager::RemoveRegion(OutputFeed* region) { RemoveLast(m_regions, region); }

} // namespace Vellamorph::Core
