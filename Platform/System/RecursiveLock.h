#pragma once
// A Win32 critical section: a lock the owning thread may enter again. Leaving a lock the
// calling thread does not hold is refused (false) instead of corrupting it.
#include <pthread.h>

#include <atomic>
#include <thread>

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
    void Entered();

    pthread_mutex_t m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_depth = 0;  // touched only by the owner
};

} // namespace Vellamorph::Platform
