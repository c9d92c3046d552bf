#include "Vellamorph-Core/Core/System/RefCounter.h"

#include "Vellamorph-Core/Core/System/Log.h"

#include <array>

namespace Vellamorph::Core {

namespace RefCounterWatch {
int g_count = 0;
} // namespace RefCounterWatch

namespace {
constexpr int kMaxWatched = 1024;

struct WatchList {
    std::array<const void*, kMaxWatched> entries{};
    int count = 0;
};

WatchList& Watched()
{
    static WatchList list;
    return list;
}

void Trace(const char* what, const void* object, int32_t count)
{
    const auto& w = Watched();
    for (int i = 0; i < w.count; ++i)
        if (w.entries[i] == object)
            VM_MESSAGE << what << object << "," << static_cast<uint32_t>(count);
}
} // namespace

RefCounter::~RefCounter()
{
    if (m_refCount != 0)
        VM_ASSERT_FAILED("m_refCount==0") << "deleting refcount object with more then 0 references";
}

int32_t RefCounter::AddRefTraced()
{
    Trace("RefCounter::AddRef ", this, m_refCount);
    if (m_refCount == 0)
        VM_ASSERT_FAILED("m_refCount>0") << "adding refcount on 0 refcount object";
    return m_refCount++;
}

int32_t RefCounter::ReleaseTraced()
{
    Trace("RefCounter::Release ", this, m_refCount);
    if (m_refCount == 0) {
        VM_ASSERT_FAILED("m_refCount>0") << "object is allready released";
        m_refCount = -1;
        return -1;
    }
    if (--m_refCount != 0)
        return m_refCount;
    Trace("RefCounter::Release ", this, 0);
    delete this;
    return 0;
}

void RefCounter::Watch(const void* object)
{
    auto& w = Watched();
    // A full list ignores further addresses; nothing is written past it.
    if (object && w.count < kMaxWatched) {
        w.entries[w.count++] = object;
        RefCounterWatch::g_count = w.count;
    }
}

} // namespace Vellamorph::Core
