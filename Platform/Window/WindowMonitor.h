#pragma once
// The monitor a window is on and that monitor's current display mode. A monitor is the
// index of an SDL display, 0 being the primary one.
#include "Platform/Window/NativeWindow.h"

#include <cstdint>

namespace Vellamorph::Platform {

// The display that holds the window, the primary (0) for an unknown window.
int32_t MonitorFromWindow(WindowHandle window);
// The width and height of the monitor's current display mode; false when unreadable.
bool GetCurrentDisplayMode(int32_t monitor, int32_t& width, int32_t& height);

// Replaces where display modes come from (null: SDL). Without a display the offscreen
// driver has one fixed mode; tests give other modes through this.
using DisplayModeSource = bool (*)(int32_t monitor, int32_t& width, int32_t& height);
void SetDisplayModeSource(DisplayModeSource source);

} // namespace Vellamorph::Platform
