#pragma once
// One slot of a stream prefetcher's cache. The derived frame prepares itself for loading
// and finishes afterwards on the requesting thread (which owns the GPU device); only the
// loading between the two runs on the prefetch thread. State, age and frame index are
// guarded by the prefetch thread's lock.
#include <cstdint>

namespace Vellamorph::Core {

class BaseStreamCacheFrame {
public:
    enum State : int32_t { kIdle = 0, kQueued = 1, kLoading = 2, kLoaded = 3 };
    static constexpr int32_t kMaxAge = 1000;

    virtual ~BaseStreamCacheFrame() = default;
    virtual void BeginLoad(int32_t frameIndex) = 0;
    virtual void EndLoad() = 0;

    int32_t frameIndex = -1;
    int32_t age = kMaxAge;  // requests since the slot was last used
    int32_t state = kIdle;
};

} // namespace Vellamorph::Core
