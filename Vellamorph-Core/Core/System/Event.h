#pragma once
// A signal between a worker and its owner: set by one side, waited for or polled by the
// other. Manual-reset events stay set until Reset; automatic ones release one wait.
#include "Platform/System/WaitableEvent.h"

#include <cstdint>
#include <memory>

namespace Vellamorph::Core {

class Event {
public:
    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Creates the event unsignalled; an event created before is replaced.
    void Create(bool manualReset);
    void Close();
    bool IsCreated() const { return m_handle != nullptr; }
    // False without an event.
    bool Set();
    void Reset();
    // With infinite, waits without limit; otherwise only tests the event.
    bool Wait(bool infinite);
    bool WaitTimeout(uint32_t milliseconds);

private:
    std::unique_ptr<Platform::WaitableEvent> m_handle;
};

} // namespace Vellamorph::Core
