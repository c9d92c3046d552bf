#include "Platform/System/Clock.h"

#include <atomic>
#include <ctime>

namespace Vellamorph::Platform {

namespace {
std::atomic<ClockSource*> g_source{nullptr};

// 1 January 1601 to 1 January 1970 in 100-nanosecond units.
constexpr uint64_t kEpochDifference = 116444736000000000ull;
} // namespace

int64_t ReadCounter()
{
    if (ClockSource* source = g_source.load())
        return source->ReadCounter();
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

int64_t CounterFrequency()
{
    if (ClockSource* source = g_source.load())
        return source->CounterFrequency();
    return 1000000000;
}

uint64_t ReadSystemTime()
{
    if (ClockSource* source = g_source.load())
        return source->ReadSystemTime();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return uint64_t(now.tv_sec) * 10000000ull + uint64_t(now.tv_nsec) / 100 + kEpochDifference;
}

ClockSource* SetClockSource(ClockSource* source)
{
    return g_source.exchange(source);
}

} // namespace Vellamorph::Platform
