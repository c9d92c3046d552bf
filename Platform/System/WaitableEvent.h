#pragma once
// A Win32-style event: signalled or not, reset by hand (manual) or by the one wait that it
// releases (automatic). Waits take a limit in milliseconds; kInfinite waits without one.
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Vellamorph::Platform {

class WaitableEvent {
public:
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    explicit WaitableEvent(bool manualReset) : m_manualReset(manualReset) {}
    WaitableEvent(const WaitableEvent&) = delete;
    WaitableEvent& operator=(const WaitableEvent&) = delete;

    bool Set();
    void Reset();
    // True when the event was signalled within the time (0 only tests it).
    bool Wait(uint32_t milliseconds);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_manualReset;
    bool m_signalled = false;
};

} // namespace Vellamorph::Platform
