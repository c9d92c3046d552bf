#pragma once
// The process clocks: the precise system time since 1 January 1601 UTC, and the time since
// the process-wide time base that the player sets once at start-up (0 until then, so the
// two agree before it is set). Written once before other threads read it.
#include <cstdint>

namespace Vellamorph::Core {

void ResetTimeBase();
uint64_t GetAbsoluteTimeTicks();
double GetAbsoluteTimeSeconds();
double GetAbsoluteTimeMilliseconds();
double GetAbsoluteTimeMicroseconds();
double GetTimeSeconds();
double GetTimeMilliseconds();
double GetTimeMicroseconds();

} // namespace Vellamorph::Core
