#include "Vellamorph-Core/Core/System/PerfTimer.h"

#include "Platform/System/Clock.h"

namespace Vellamorph::Core {

PerfTimer::PerfTimer(bool startNow)
{
    frequency = Platform::CounterFrequency();
    if (startNow)
        Start();
}

void PerfTimer::Start()
{
    running = true;
    startCount = Platform::ReadCounter();
    frequency = Platform::CounterFrequency();
    lastCount = previousCount = startCount;
}

void PerfTimer::Toggle()
{
    if (running)
        Stop();
    else
        Start();
}

void PerfTimer::Tick()
{
    if (!running)
        return;
    previousCount = lastCount;
    lastCount = Platform::ReadCounter();
    frequency = Platform::CounterFrequency();
    tickCount += 1.0;
    accumulatedSeconds += GetDeltaSeconds();
    if (tickCount > 60.0) {
        rate = accumulatedSeconds > 0.0 ? tickCount / accumulatedSeconds : 0.0;
        tickCount = 0.0;
        accumulatedSeconds = 0.0;
    }
}

double PerfTimer::GetElapsedSeconds() const
{
    if (frequency <= 0)
        return 0.0;
    return double(lastCount - startCount) / double(frequency);
}

double PerfTimer::GetDeltaSeconds() const
{
    if (frequency <= 0)
        return 0.0;
    const double delta = double(lastCount - previousCount) / double(frequency);
    return delta < 0.0 ? 0.0 : delta;
}

} // namespace Vellamorph::Core
