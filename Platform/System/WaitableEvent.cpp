#include "Platform/System/WaitableEvent.h"

#include <chrono>

namespace Vellamorph::Platform {

bool WaitableEvent::Set()
{
    // Notified under the lock: a waiter that wakes may destroy the event at once.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = true;
    if (m_manualReset)
        m_changed.notify_all();
    else
        m_changed.notify_one();
    return true;
}

void WaitableEvent::Reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_signalled = false;
}

bool WaitableEvent::Wait(uint32_t milliseconds)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto signalled = [this] { return m_signalled; };
    bool got;
    if (milliseconds == kInfinite) {
        m_changed.wait(lock, signalled);
        got = true;
    } else {
        got = m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds), signalled);
    }
    if (got && !m_manualReset)
        m_signalled = false;
    return got;
}

} // namespace Vellamorph::Platform
