#pragma once
// Frame clock over a PerfTimer: the raw time it has run, a smoothed time that follows it
// with a 30-frame average and a bounded correction per frame, and the last smoothed step.
#include "Vellamorph-Core/Core/System/PerfTimer.h"

#include <array>
#include <cstdint>

namespace Vellamorph::Core {

class SmoothedTimer {
public:
    static constexpr uint32_t kHistorySize = 30;

    SmoothedTimer();

    // resetValues also zeroes the smoothed time, the step and the raw totals.
    void Start(bool resetValues);
    void Update();
    bool IsRunning() const { return timer.IsRunning(); }
    double GetDelta() const { return delta; }
    void Toggle();

    PerfTimer timer;
    double rawTime = 0.0;
    double smoothedTime = 0.0;
    double delta = 0.0;
    double previousRawTime = 0.0;
    uint32_t updateCount = 0;
    std::array<double, kHistorySize> history;
};

} // namespace Vellamorph::Core
