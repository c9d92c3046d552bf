#include "Vellamorph-Core/Core/System/ProcessClock.h"

#include "Platform/System/Clock.h"

#include <atomic>

namespace Vellamorph::Core {

namespace {
std::atomic<uint64_t> g_timeBase{0};

double SinceBase()
{
    // Taken as an unsigned difference before it becomes a double.
    return double(Platform::ReadSystemTime() - g_timeBase.load());
}
} // namespace

void ResetTimeBase()
{
    g_timeBase = Platform::ReadSystemTime();
}

uint64_t GetAbsoluteTimeTicks()
{
    return Platform::ReadSystemTime();
}

double GetAbsoluteTimeSeconds()
{
    return double(Platform::ReadSystemTime()) / 10000000.0;
}

double GetAbsoluteTimeMilliseconds()
{
    return double(Platform::ReadSystemTime()) / 10000.0;
}

double GetAbsoluteTimeMicroseconds()
{
    return double(Platform::ReadSystemTime()) / 10.0;
}

double GetTimeSeconds()
{
    return SinceBase() / 10000000.0;
}

double GetTimeMilliseconds()
{
    return SinceBase() / 10000.0;
}

double GetTimeMicroseconds()
{
    return SinceBase() / 10.0;
}

} // namespace Vellamorph::Core
