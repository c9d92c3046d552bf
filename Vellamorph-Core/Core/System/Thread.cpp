#include "Vellamorph-Core/Core/System/Thread.h"

#include "Vellamorph-Core/Core/System/Log.h"

namespace Vellamorph::Core {

Thread::Thread() = default;

Thread::~Thread()
{
    // The platform thread is detached rather than killed; Run may still touch this object.
    if (m_handle.Exists() && !m_handle.HasEnded())
        VM_ASSERT_FAILED("false") << "Thread: destroyed while its thread is still running";
}

void Thread::ThreadEntry(void* object)
{
    static_cast<Thread*>(object)->Run();
}

bool Thread::Start()
{
    if (m_handle.Exists())
        return true;
    if (!m_handle.Create(&Thread::ThreadEntry, this)) {
        VM_WARNING << "Thread.Start: the thread could not be created";
        return false;
    }
    return true;
}

bool Thread::RequestStop()
{
    // The flag first: a worker woken by the event must already see it, or it could wait
    // on the event again with nothing left to wake it.
    m_stopFlag = 1;
    m_stopEvent.Set();
    return true;
}

bool Thread::Join()
{
    m_handle.Join();
    return true;
}

bool Thread::WaitForExit(uint32_t milliseconds)
{
    return m_handle.WaitFor(milliseconds);
}

bool Thread::Lock()
{
    if (m_handle.Exists())
        m_lock.Lock();
    return true;
}

bool Thread::Unlock()
{
    // An Unlock that pairs with a Lock taken before Start is refused by the platform lock.
    if (m_handle.Exists())
        m_lock.Unlock();
    return true;
}

} // namespace Vellamorph::Core
