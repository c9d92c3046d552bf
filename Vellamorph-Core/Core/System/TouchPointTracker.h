#pragma once
// A fixed table of 256 touch points fed from a window's touch messages. A slot follows one
// contact until it is lifted; a lifted or free slot is reused by a new contact once it has
// gone more than a second without an update, else the first free slot, else the longest
// idle one, so the table never overflows. Main thread only; no lock.
#include "Platform/System/TouchInput.h"
#include "Platform/System/TouchWindow.h"
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-Core/Core/System/PerfTimer.h"
#include "Vellamorph-Core/Core/System/TouchPoint.h"

#include <cstdint>

namespace Vellamorph::Core {

class TouchPointTracker {
public:
    static constexpr int kPointCount = 256;

    TouchPointTracker();
    ~TouchPointTracker();
    TouchPointTracker(const TouchPointTracker&) = delete;
    TouchPointTracker& operator=(const TouchPointTracker&) = delete;

    // Applies one touch message and closes its handle.
    // False for no inputs, a missing buffer or unreadable inputs.
    bool ProcessTouchMessage(Platform::TouchWindow* window, uint32_t inputCount,
                             Platform::TouchInputHandle touchHandle);
    // The slot of a touch identifier, claiming one for a new identifier.
    int FindSlot(int32_t id);
    void AdvanceIdleTimes();

    Array<Platform::TouchInput> inputs;
    TouchPoint points[kPointCount];
    PerfTimer timer;

private:
    void AddIdleTime(double seconds);
};

} // namespace Vellamorph::Core
