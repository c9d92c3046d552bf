#include "Vellamorph-Core/Core/System/FrameClock.h"

#include <algorithm>
#include <iterator>

namespace Vellamorph::Core {

FrameClock::FrameClock() : timer(false)
{
    std::fill(std::begin(samples), std::end(samples), 1.0 / 60.0);
}

void FrameClock::Start(bool reset)
{
    timer.Start();
    if (reset)
        smoothedTime = smoothedDelta = rawTime = rawTimeAtUpdate = 0.0;
}

double FrameClock::UpdateUnsmoothed()
{
    timer.Tick();
    rawTime += timer.GetDeltaSeconds();
    return rawTime;
}

void FrameClock::Update()
{
    const double previous = smoothedTime;
    timer.Tick();
    rawTime += timer.GetDeltaSeconds();
    const double step = rawTime - rawTimeAtUpdate;

    if (!timer.IsRunning()) {
        smoothedTime = rawTime;
        rawTimeAtUpdate = rawTime;
        smoothedDelta = 0.0;
        return;
    }

    if (step > 1.0) {
        smoothedTime = rawTime;  // a stall: jump, and keep it out of the average
    } else {
        const double sample = std::clamp(step, 0.0, 1.0);
        // The count keeps growing; the ring position stays in range after it wraps.
        samples[uint32_t(sampleCount) % kSampleCount] = sample;
        double average = sample;
        if (sampleCount >= kSampleCount || sampleCount < 0) {
            double sum = 0.0;
            for (double s : samples)
                sum += s;
            average = sum * (1.0 / kSampleCount);
        }
        sampleCount = int32_t(uint32_t(sampleCount) + 1u);

        const double diff = rawTime - smoothedTime;
        double increment;
        if (diff > 0.5 || diff < -0.5)
            increment = diff;
        else if (diff < average)
            increment = std::max(diff, average * 0.5);
        else if (diff > average)
            increment = std::min(diff, average * 2.0);
        else
            increment = average;
        smoothedTime += increment;
    }

    smoothedDelta = smoothedTime - previous;
    rawTimeAtUpdate = rawTime;
}

} // namespace Vellamorph::Core
