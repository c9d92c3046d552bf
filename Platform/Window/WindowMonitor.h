#pragma once
// The monitor a window is on: the one that holds the window's centre, else the primary
// monitor (kNoMonitor only when there is no monitor at all).
#include "Platform/Window/Monitors.h"
#include "Platform/Window/NativeWindow.h"

namespace Vellamorph::Platform {

MonitorId MonitorFromWindow(WindowHandle window);

} // namespace Vellamorph::Platform
