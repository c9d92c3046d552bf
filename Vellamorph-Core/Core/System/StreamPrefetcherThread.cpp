#include "Vellamorph-Core/Core/System/StreamPrefetcherThread.h"

#include "Vellamorph-Core/Core/System/StreamPrefetcher.h"

#include <chrono>
#include <thread>

namespace Vellamorph::Core {

StreamPrefetcherThread::StreamPrefetcherThread(StreamPrefetcher* owner_) : owner(owner_)
{
    frameLoaded.Create(false);
    workQueued.Create(false);
}

StreamPrefetcherThread::~StreamPrefetcherThread()
{
    frameLoaded.Close();
    workQueued.Close();
}

void StreamPrefetcherThread::Run()
{
    while (stopFlag.load() == 0) {
        if (owner->thread != nullptr && !IsStopRequested())
            owner->RunPass();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace Vellamorph::Core
