#pragma once
// Intrusive reference count of nearly every long-lived object. A new object starts at 1,
// owned by its creator; the Release that reaches 0 deletes it through its virtual destructor.
// Misuse is reported as an assertion and never stops the process. Not atomic, not locked:
// an object is counted from one thread at a time.
#include <cstdint>

namespace Vellamorph::Core {

namespace RefCounterWatch {
// How many addresses are watched: while none is, a count changes without looking for traces.
extern int g_count;
} // namespace RefCounterWatch

class RefCounter {
public:
    RefCounter() = default;
    virtual ~RefCounter();
    RefCounter(const RefCounter&) = delete;
    RefCounter& operator=(const RefCounter&) = delete;

    // the count before the increment
    int32_t AddRef()
    {
        if (m_refCount > 0 && RefCounterWatch::g_count == 0)
            return m_refCount++;
        return AddRefTraced();
    }
    // the count after the decrement; 0 means deleted
    int32_t Release()
    {
        if (m_refCount > 1 && RefCounterWatch::g_count == 0)
            return --m_refCount;
        return ReleaseTraced();
    }
    int32_t GetRefCount() const { return m_refCount; }

    // Traces every change of the count of this address (a debugging aid).
    static void Watch(const void* object);

protected:
    int32_t m_refCount = 1;

private:
    // The full paths: traces, misuse reports and the delete.
    int32_t AddRefTraced();
    int32_t ReleaseTraced();
};

// Releases a held reference (when set) and clears the pointer.
template <class T>
void SafeRelease(T*& p)
{
    if (p) {
        p->Release();
        p = nullptr;
    }
}

} // namespace Vellamorph::Core
