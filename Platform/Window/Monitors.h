#pragma once
// The desktop's monitors, numbered from 0 (the primary one) in SDL's display order: each
// has its desktop rectangle and its current display mode. Under SDL both come from the
// same display, so the mode's size equals the rectangle's unless a test pins monitors
// whose desktop is scaled. Main thread only.
#include "Platform/Window/NativeWindow.h"

#include <cstdint>
#include <vector>

namespace Vellamorph::Platform {

using MonitorId = int32_t;  // -1 for none
constexpr MonitorId kNoMonitor = -1;

struct MonitorDesc {
    WindowRect rect;       // desktop rectangle
    int32_t modeWidth = 0;  // current display mode
    int32_t modeHeight = 0;
};

int32_t GetMonitorCount();
// The monitor whose rectangle contains the point; kNoMonitor when none does.
MonitorId MonitorFromPoint(int32_t x, int32_t y);
// The primary monitor, kNoMonitor when there is no monitor at all.
MonitorId GetPrimaryMonitor();
bool GetMonitorRect(MonitorId monitor, WindowRect& out);
bool GetMonitorMode(MonitorId monitor, int32_t& width, int32_t& height);

// Test pins: the monitors answered instead of the window system's; an empty list pins a
// desktop without monitors. ClearSimulatedMonitors returns to the real ones.
void SetSimulatedMonitors(const std::vector<MonitorDesc>& monitors);
void ClearSimulatedMonitors();

} // namespace Vellamorph::Platform
