#pragma once
// A Win32 critical section: a lock the owning thread may enter again. Leaving a lock the
// calling thread does not hold is refused (false) instead of corrupting it.
#include <pthread.h>

namespace Vellamorph::Platform {

class RecursiveLock {
public:
    RecursiveLock();
    ~RecursiveLock();
    RecursiveLock(const RecursiveLock&) = delete;
    RecursiveLock& operator=(const RecursiveLock&) = delete;

    void Lock();
    bool TryLock();
    bool Unlock();

private:
    pthread_mutex_t m_mutex;
};

} // namespace Vellamorph::Platform
