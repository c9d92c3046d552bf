#include "Vellamorph-Core/Core/System/StopWatch.h"

#include "Platform/System/Clock.h"

namespace Vellamorph::Core {

StopWatch::StopWatch() : frequency(double(Platform::CounterFrequency())) {}

void StopWatch::Start()
{
    if (running)
        return;
    startCount = Platform::ReadCounter();
    running = true;
}

void StopWatch::Stop()
{
    if (!running)
        return;
    stopCount = Platform::ReadCounter();
    accumulatedCounts += stopCount - startCount;
    running = false;
}

void StopWatch::Reset()
{
    running = false;
    startCount = stopCount = accumulatedCounts = 0;
}

void StopWatch::Restart()
{
    Reset();
    startCount = Platform::ReadCounter();
    running = true;
}

int64_t StopWatch::GetElapsedTicks() const
{
    int64_t counts = accumulatedCounts;
    if (running)
        counts += Platform::ReadCounter() - startCount;
    return counts;
}

double StopWatch::GetElapsedSeconds() const
{
    return frequency > 0.0 ? double(GetElapsedTicks()) / frequency : 0.0;
}

double StopWatch::GetElapsedMilliseconds() const
{
    return GetElapsedSeconds() * 1000.0;
}

int64_t StopWatch::GetFrequency()
{
    return Platform::CounterFrequency();
}

bool StopWatch::IsHighResolutionAvailable()
{
    return Platform::CounterFrequency() > 0;
}

} // namespace Vellamorph::Core
