#include "Platform/System/RecursiveLock.h"

namespace Vellamorph::Platform {

RecursiveLock::RecursiveLock()
{
    // A recursive POSIX mutex also reports an unlock by a thread that does not own it.
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

RecursiveLock::~RecursiveLock()
{
    pthread_mutex_destroy(&m_mutex);
}

void RecursiveLock::Lock()
{
    pthread_mutex_lock(&m_mutex);
}

bool RecursiveLock::TryLock()
{
    return pthread_mutex_trylock(&m_mutex) == 0;
}

bool RecursiveLock::Unlock()
{
    return pthread_mutex_unlock(&m_mutex) == 0;
}

} // namespace Vellamorph::Platform
