#include "Vellamorph-Core/Core/System/StreamPrefetcher.h"

#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Vellamorph::Core {

namespace {
int32_t WrapFrame(int64_t frame, int32_t frameCount)
{
    const int64_t wrapped = frame % frameCount;
    return int32_t(wrapped < 0 ? wrapped + frameCount : wrapped);
}

bool IsIdleOrLoaded(const BaseStreamCacheFrame* frame)
{
    return frame->state == BaseStreamCacheFrame::kIdle || frame->state == BaseStreamCacheFrame::kLoaded;
}
} // namespace

StreamPrefetcher::~StreamPrefetcher()
{
    StreamPrefetcher::Stop();
}

void StreamPrefetcher::LockSlots() const
{
    if (thread != nullptr)
        thread->Lock();
}

void StreamPrefetcher::UnlockSlots() const
{
    if (thread != nullptr)
        thread->Unlock();
}

bool StreamPrefetcher::StartThread()
{
    if (thread != nullptr)
        return true;
    thread = new StreamPrefetcherThread(this);
    return thread->Start();
}

void StreamPrefetcher::Stop()
{
    if (thread != nullptr) {
        thread->stopFlag = 1;
        thread->RequestStop();
        thread->Join();
        delete thread;
        thread = nullptr;
    }
    for (BaseStreamCacheFrame* frame : cacheFrames)
        delete frame;
    cacheFrames.Clear();
    // Queued indices name the deleted slots; a prefetcher set up again starts with none.
    queue.Clear();
}

int32_t StreamPrefetcher::FindFrame(int32_t frameIndex) const
{
    for (uint32_t i = 0; i < cacheFrames.count; ++i)
        if (cacheFrames[i]->frameIndex == frameIndex)
            return int32_t(i);
    return -1;
}

int32_t StreamPrefetcher::PickSlot() const
{
    int32_t slot = 0;
    int32_t oldest = 0;
    for (uint32_t i = 0; i < cacheFrames.count; ++i) {
        const BaseStreamCacheFrame* frame = cacheFrames[i];
        if (IsIdleOrLoaded(frame) && frame->age > oldest) {
            oldest = frame->age;
            slot = int32_t(i);
        }
    }
    return slot;
}

void StreamPrefetcher::RequestFrames(int32_t first, int32_t count)
{
    // Frame numbers wrap around the frame count; without frames there is nothing to cache.
    if (thread == nullptr || frameCount < 1)
        return;
    thread->Lock();
    count = std::min<int64_t>(count, cacheFrames.count);

    for (int32_t i = 0; i < count; ++i) {
        const int32_t slot = FindFrame(WrapFrame(int64_t(first) + i, frameCount));
        if (slot >= 0)
            cacheFrames[uint32_t(slot)]->age = 0;
    }

    bool missing = false;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t frameIndex = WrapFrame(int64_t(first) + i, frameCount);
        if (FindFrame(frameIndex) >= 0)
            continue;
        missing = true;
        const int32_t slot = PickSlot();
        BaseStreamCacheFrame* frame = cacheFrames[uint32_t(slot)];
        if (!IsIdleOrLoaded(frame))
            continue;  // every slot is busy: the frame waits for a later request
        frame->age = 0;
        frame->state = BaseStreamCacheFrame::kQueued;
        frame->frameIndex = frameIndex;
        frame->BeginLoad(frameIndex);
        queue.PushBack(uint32_t(slot));
    }

    for (BaseStreamCacheFrame* frame : cacheFrames)
        if (IsIdleOrLoaded(frame))
            frame->age = std::min(frame->age + 1, BaseStreamCacheFrame::kMaxAge);

    thread->Unlock();
    if (missing)
        thread->workQueued.Set();
}

int32_t StreamPrefetcher::FetchFrame(int32_t n, bool wait)
{
    RequestFrames(n, 1);

    LockSlots();
    const int32_t slot = FindFrame(n);
    UnlockSlots();
    if (slot < 0) {
        VM_WARNING << "couldnt fetch";
        return -1;
    }
    BaseStreamCacheFrame* frame = cacheFrames[uint32_t(slot)];

    for (;;) {
        LockSlots();
        const int32_t state = frame->state;
        UnlockSlots();
        if (state == BaseStreamCacheFrame::kIdle || state == BaseStreamCacheFrame::kLoaded)
            break;
        // Without a running worker nothing would ever load the frame.
        if (!wait || thread == nullptr || thread->WaitForExit(0))
            return -1;
        // A short wait on the loaded signal instead of a bare spin on the lock.
        thread->frameLoaded.WaitTimeout(1);
    }

    LockSlots();
    const bool handedOut = frame->state == BaseStreamCacheFrame::kIdle;
    UnlockSlots();
    if (handedOut)
        return slot;

    frame->EndLoad();
    OnFrameFetched(frame);
    LockSlots();
    frame->state = BaseStreamCacheFrame::kIdle;
    frame->age = 0;
    UnlockSlots();
    return slot;
}

void StreamPrefetcher::LoadSlotNow(uint32_t slot)
{
    if (slot >= cacheFrames.count) {
        VM_ASSERT_FAILED("slot < cacheFrames.count") << "StreamPrefetcher.LoadSlotNow: index out of bounds";
        return;
    }
    BaseStreamCacheFrame* frame = cacheFrames[slot];
    LockSlots();
    frame->state = BaseStreamCacheFrame::kLoading;
    const int32_t frameIndex = frame->frameIndex;
    UnlockSlots();
    LoadFrame(frame, frameIndex);
    LockSlots();
    frame->state = BaseStreamCacheFrame::kLoaded;
    UnlockSlots();
    if (thread != nullptr)
        thread->frameLoaded.Set();
}

void StreamPrefetcher::RunPass()
{
    bool taken = false;
    uint32_t slot = 0;
    LockSlots();
    if (queue.count > 0) {
        slot = queue[0];
        std::copy(queue.data + 1, queue.data + queue.count, queue.data);
        --queue.count;
        taken = true;
    }
    UnlockSlots();
    if (taken)
        LoadSlotNow(slot);
    else if (thread != nullptr)
        thread->workQueued.Wait(false);
}

void StreamPrefetcher::ProcessQueueOnce()
{
    if (thread == nullptr || thread->IsStopRequested())
        return;
    RunPass();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace Vellamorph::Core
