#pragma once
// An operating-system thread with the handle semantics of a Win32 thread: it can be waited
// for with a time limit, joined more than once, and dropped while still running (it is then
// detached, never terminated). Threads get the platform's default stack size.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace Vellamorph::Platform {

class NativeThread {
public:
    using Entry = void (*)(void* argument);
    static constexpr uint32_t kInfinite = 0xFFFFFFFFu;

    NativeThread() = default;
    ~NativeThread();
    NativeThread(const NativeThread&) = delete;
    NativeThread& operator=(const NativeThread&) = delete;

    // Runs entry(argument) on a new thread. False when a thread exists already or the
    // platform refused to create one.
    bool Create(Entry entry, void* argument);
    // True from a successful Create on, also after the thread has ended.
    bool Exists() const { return m_exists.load(); }
    // True once the entry function has returned.
    bool HasEnded() const;
    // Waits without limit. Does nothing without a thread, when already joined, or when
    // called from the thread itself (which would wait for itself forever).
    void Join();
    // True when there is no thread or it ended within the time.
    bool WaitFor(uint32_t milliseconds);

    // Makes every following Create fail as if the platform were out of threads.
    static void SetCreationFailsForTesting(bool fails);

private:
    struct State {
        std::mutex mutex;
        std::condition_variable ended;
        bool hasEnded = false;
    };

    std::atomic<bool> m_exists{false};
    std::shared_ptr<State> m_state;
    std::thread m_thread;
    std::mutex m_joinMutex;
};

} // namespace Vellamorph::Platform
