#include "Vellamorph-Core/Core/System/SmoothedTimer.h"

#include <algorithm>

namespace Vellamorph::Core {

namespace {
constexpr double kInitialFrameSeconds = 1.0 / 60.0;
constexpr double kResyncGapSeconds = 1.0;
constexpr double kCorrectionWindowSeconds = 0.5;
} // namespace

SmoothedTimer::SmoothedTimer()
{
    history.fill(kInitialFrameSeconds);
}

void SmoothedTimer::Start(bool resetValues)
{
    timer.Start();
    if (resetValues) {
        smoothedTime = 0.0;
        delta = 0.0;
        rawTime = 0.0;
        previousRawTime = 0.0;
    }
}

void SmoothedTimer::Toggle()
{
    timer.Toggle();
}

void SmoothedTimer::Update()
{
    timer.Tick();
    rawTime += timer.GetDeltaSeconds();
    const double gap = rawTime - previousRawTime;
    const double before = smoothedTime;

    if (!timer.IsRunning()) {
        smoothedTime = rawTime;
        previousRawTime = rawTime;
        delta = 0.0;
        return;
    }

    if (gap > kResyncGapSeconds) {
        // A stall (debugger, loading): jump instead of catching up over many frames.
        smoothedTime = rawTime;
    } else {
        const double clamped = std::clamp(gap, 0.0, 1.0);
        history[updateCount % kHistorySize] = clamped;
        double average = clamped;
        if (updateCount >= kHistorySize) {
            double sum = 0.0;
            for (double entry : history)
                sum += entry;
            average = sum / double(kHistorySize);
        }
        ++updateCount;

        const double error = rawTime - smoothedTime;
        double step = error;
        if (error >= -kCorrectionWindowSeconds && error <= kCorrectionWindowSeconds) {
            // Steer towards the raw time, at most halving or doubling the average step.
            const double ahead = smoothedTime + average - rawTime;
            if (ahead == 0.0)
                step = average;
            else if (ahead > 0.0)
                step = std::max(average - ahead, average / 2.0);
            else
                step = std::min(average - ahead, 2.0 * average);
        }
        smoothedTime += step;
    }
    delta = smoothedTime - before;
    previousRawTime = rawTime;
}

} // namespace Vellamorph::Core
