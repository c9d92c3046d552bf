#pragma once
// The smoothed play clock. Each Update moves the smoothed time towards the real elapsed
// time by no less than half and no more than twice the average of the last 30 frame steps,
// and snaps it to the real time after a stall of over a second or a lag of over half a
// second. While its timer is stopped the smoothed time follows the raw time with step 0.
#include "Vellamorph-Core/Core/System/PerfTimer.h"

#include <cstdint>

namespace Vellamorph::Core {

class FrameClock {
public:
    static constexpr int kSampleCount = 30;

    FrameClock();

    void Start(bool reset);
    void Stop() { timer.Stop(); }
    void Toggle() { timer.Toggle(); }
    bool IsRunning() const { return timer.IsRunning(); }
    double GetRate() const { return timer.GetRate(); }
    void Update();
    double GetTime() const { return smoothedTime; }
    double GetDeltaTime() const { return smoothedDelta; }
    double UpdateUnsmoothed();
    double GetPendingTime() const { return rawTime - rawTimeAtUpdate; }

    PerfTimer timer;
    double referenceTime = 0.0;  // kept for the owner; the clock never reads it
    double smoothedTime = 0.0;
    double smoothedDelta = 0.0;
    double rawTime = 0.0;
    double rawTimeAtUpdate = 0.0;
    int32_t sampleCount = 0;
    double samples[kSampleCount];
};

} // namespace Vellamorph::Core
