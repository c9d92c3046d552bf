#pragma once
// The worker of a stream prefetcher: takes queued slots in request order and loads them
// outside the lock, polling every 2 ms until its own stop flag is set. Its lock guards the
// owner's queue and every slot's state, age and frame index.
#include "Vellamorph-Core/Core/System/Event.h"
#include "Vellamorph-Core/Core/System/Thread.h"

#include <atomic>
#include <cstdint>

namespace Vellamorph::Core {

class StreamPrefetcher;

class StreamPrefetcherThread : public Thread {
public:
    explicit StreamPrefetcherThread(StreamPrefetcher* owner);
    ~StreamPrefetcherThread() override;

    StreamPrefetcher* owner;
    std::atomic<int32_t> stopFlag{0};
    Event frameLoaded;
    Event workQueued;

protected:
    void Run() override;

    friend class StreamPrefetcher;
};

} // namespace Vellamorph::Core
