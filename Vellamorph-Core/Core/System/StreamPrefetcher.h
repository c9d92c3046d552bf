#pragma once
// Keeps a few decoded frames of a frame stream ready ahead of use. The derived prefetcher
// adds its cache frames, sets the frame count and starts the thread; requests queue missing
// frames into the slot that has gone longest unused, the worker loads them, and FetchFrame
// hands a loaded frame out once (EndLoad on the requesting thread). Stop deletes the cache
// frames, so a stopped prefetcher is set up again from scratch. A derived prefetcher calls
// Stop in its own destructor, while its LoadFrame can still run.
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-Core/Core/System/BaseStreamCacheFrame.h"
#include "Vellamorph-Core/Core/System/StreamPrefetcherThread.h"

#include <cstdint>

namespace Vellamorph::Core {

class StreamPrefetcher {
public:
    StreamPrefetcher() = default;
    virtual ~StreamPrefetcher();
    StreamPrefetcher(const StreamPrefetcher&) = delete;
    StreamPrefetcher& operator=(const StreamPrefetcher&) = delete;

    virtual void Stop();
    // Runs on the prefetch thread; writes only into the given frame's own buffers.
    virtual void LoadFrame(BaseStreamCacheFrame* frame, int32_t frameIndex) = 0;
    virtual void OnFrameFetched(BaseStreamCacheFrame* /*frame*/) {}

    bool StartThread();
    // Caches frames first .. first + count - 1, wrapped around the frame count.
    void RequestFrames(int32_t first, int32_t count);
    // The slot holding frame n once loaded, or -1 (not cached, or not loaded and no wait).
    int32_t FetchFrame(int32_t n, bool wait);
    int32_t FindFrame(int32_t frameIndex) const;
    int32_t PickSlot() const;
    void LoadSlotNow(uint32_t slot);
    // One pass of the worker loop on the calling thread.
    void ProcessQueueOnce();

    int32_t frameCount = 0;
    Array<BaseStreamCacheFrame*> cacheFrames;
    StreamPrefetcherThread* thread = nullptr;
    Array<uint32_t> queue;

private:
    friend class StreamPrefetcherThread;
    // One worker pass without its pause: load the first queued slot, or poll the work event.
    void RunPass();
    void LockSlots() const;
    void UnlockSlots() const;
};

} // namespace Vellamorph::Core
