#pragma once
// A clock that moves only when the test says so. While it lives it is the process clock
// (counter and system time); its counter runs at 10,000,000 counts per second.
#include "Platform/System/Clock.h"

#include <cmath>
#include <cstdint>

namespace Vellamorph::TestSupport {

class ManualClock : public Platform::ClockSource {
public:
    static constexpr int64_t kFrequency = 10000000;

    ManualClock() { m_previous = Platform::SetClockSource(this); }
    ~ManualClock() override { Platform::SetClockSource(m_previous); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    void Advance(double seconds)
    {
        const int64_t counts = std::llround(seconds * double(kFrequency));
        counter += counts;
        systemTime += uint64_t(counts);  // 100-ns units at this frequency
    }

    int64_t ReadCounter() override { return counter; }
    int64_t CounterFrequency() override { return frequency; }
    uint64_t ReadSystemTime() override { return systemTime; }

    int64_t counter = 1000;
    int64_t frequency = kFrequency;
    uint64_t systemTime = 133000000000000000ull;

private:
    Platform::ClockSource* m_previous = nullptr;
};

} // namespace Vellamorph::TestSupport
