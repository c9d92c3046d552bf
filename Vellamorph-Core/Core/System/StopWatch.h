#pragma once
// Accumulating stopwatch over the performance counter: Start after Stop resumes; the
// accumulated time survives until Reset or Restart. Belongs to one thread.
#include <cstdint>

namespace Vellamorph::Core {

class StopWatch {
public:
    StopWatch();

    void Start();
    void Stop();
    void Reset();
    void Restart();
    bool IsRunning() const { return running; }
    int64_t GetElapsedTicks() const;
    double GetElapsedSeconds() const;
    double GetElapsedMilliseconds() const;

    static int64_t GetFrequency();
    static bool IsHighResolutionAvailable();

    int64_t startCount = 0;
    int64_t stopCount = 0;
    int64_t accumulatedCounts = 0;
    double frequency = 0.0;
    bool running = false;
};

} // namespace Vellamorph::Core
