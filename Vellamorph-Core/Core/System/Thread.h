#pragma once
// Base of every worker thread. The owner starts the worker once, shares data with it under
// the worker's own recursive lock, asks it to stop and joins it before destroying it; the
// destructor neither stops nor waits. Lock and Unlock only act once the thread exists, so an
// owner prepares shared data before Start without locking.
#include "Platform/System/NativeThread.h"
#include "Platform/System/RecursiveLock.h"
#include "Platform/System/WaitableEvent.h"

#include <atomic>
#include <cstdint>

namespace Vellamorph::Core {

class Thread {
public:
    static constexpr uint32_t kInfinite = Platform::NativeThread::kInfinite;

    Thread();
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Creates the thread unless one exists already (also when it has ended: a worker runs
    // at most once). False when the platform could not create it.
    bool Start();
    // Sets the stop flag and signals the stop event; does not wait.
    bool RequestStop();
    // Waits without limit for the thread, when there is one. Safe to call twice.
    bool Join();
    // True when there is no thread or it ended within the time.
    bool WaitForExit(uint32_t milliseconds);
    bool Lock();
    bool Unlock();

    bool IsStopRequested() const { return m_stopFlag.load() != 0; }

protected:
    virtual void Run() = 0;

    Platform::NativeThread m_handle;
    Platform::RecursiveLock m_lock;
    Platform::WaitableEvent m_stopEvent{false};
    std::atomic<int32_t> m_stopFlag{0};

private:
    static void ThreadEntry(void* object);
};

} // namespace Vellamorph::Core
