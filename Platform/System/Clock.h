#pragma once
// The performance counter and the precise system time, read through clock_gettime. The
// counter stands in for the Windows performance counter (monotonic counts and their
// frequency); the system time counts 100-nanosecond units since 1 January 1601 UTC, as
// Windows file times do. A test installs its own ClockSource so that no test has to sleep.
#include <cstdint>

namespace Vellamorph::Platform {

class ClockSource {
public:
    virtual ~ClockSource() = default;
    virtual int64_t ReadCounter() = 0;
    virtual int64_t CounterFrequency() = 0;
    virtual uint64_t ReadSystemTime() = 0;
};

// Counts of a monotonic clock.
int64_t ReadCounter();
// Counts per second of ReadCounter.
int64_t CounterFrequency();
// Now, in 100-nanosecond units since 1 January 1601 UTC.
uint64_t ReadSystemTime();

// Installs a source for the three reads above; null restores the system clocks. Returns the
// previous source (null for the system clocks). The source stays the caller's.
ClockSource* SetClockSource(ClockSource* source);

} // namespace Vellamorph::Platform
