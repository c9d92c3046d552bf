#pragma once
// Per-frame timer over the performance counter: the step between its last two ticks, the
// time from its start to its last tick and, every 61 ticks, the tick rate. A stopped timer
// keeps the values of its last tick. Belongs to one thread.
#include <cstdint>

namespace Vellamorph::Core {

class PerfTimer {
public:
    explicit PerfTimer(bool startNow = false);

    void Start();
    void Stop() { running = false; }
    void Toggle();
    bool IsRunning() const { return running; }
    void Tick();
    double GetElapsedSeconds() const;
    double GetDeltaSeconds() const;
    double GetRate() const { return rate; }

    double rate = 0.0;
    double tickCount = 0.0;
    double accumulatedSeconds = 0.0;
    bool running = false;
    int64_t frequency = 0;
    int64_t previousCount = 0;
    int64_t lastCount = 0;
    int64_t startCount = 0;
};

} // namespace Vellamorph::Core
