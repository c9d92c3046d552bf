#include "Platform/System/RecursiveLock.h"

namespace Vellamorph::Platform {

RecursiveLock::RecursiveLock()
{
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

void RecursiveLock::Entered()
{
    if (m_depth++ == 0)
        m_owner = std::this_thread::get_id();
}

void RecursiveLock::Lock()
{
    pthread_mutex_lock(&m_mutex);
    Entered();
}

bool RecursiveLock::TryLock()
{
    if (pthread_mutex_trylock(&m_mutex) != 0)
        return false;
    Entered();
    return true;
}

bool RecursiveLock::Unlock()
{
    // Only the owner may leave; anyone else is refused before the mutex is touched.
    if (m_owner.load() != std::this_thread::get_id())
        return false;
    if (--m_depth == 0)
        m_owner = std::thread::id();
    pthread_mutex_unlock(&m_mutex);
    return true;
}

} // namespace Vellamorph::Platform
