#pragma once
// The arithmetic of the device start-up step, apart from the devices: the creation
// parameters taken from the options, the output window's position, the viewport for a
// widescreen code, the choice of a sound device by name, and the monitor queries.
#include "Platform/Window/Monitors.h"
#include "Vellamorph-Core/Core/Renderer/RenderDeviceSettings.h"
#include "Vellamorph-FX/FXApplication/StartupOptions.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::FXApplication {

// The device-creation parameters of the options; with requestRefreshRate a full-screen
// output with a sync interval above 1 asks for 30 Hz.
Core::RenderDeviceSettings MakeRenderDeviceSettings(const StartupOptions& options, bool requestRefreshRate);

// The output window's top-left corner: 0,0 in full screen, else centred on the chosen
// display (hanging over its edges when larger), else 0,0.
std::array<int32_t, 2> GetOutputWindowPosition(const StartupOptions& options);

// Width and height parts of a widescreen code; 12 takes the project's output size.
std::array<int32_t, 2> GetWidescreenAspect(int32_t code, int32_t projectWidth, int32_t projectHeight);

// Left, top, right, bottom of the viewport on an output of width x height.
std::array<int32_t, 4> ComputeViewportRect(const StartupOptions& options, int32_t width, int32_t height,
                                           int32_t projectWidth, int32_t projectHeight);

// Among names, the position plus one of the last whose lower-cased form contains
// loweredName; `start` when loweredName is empty or nothing matches.
int32_t ChooseDeviceByName(const std::vector<std::string>& names, const std::string& loweredName, int32_t start);

// The size of the monitor's current display mode; false when it cannot be read.
bool GetMonitorResolution(Platform::MonitorId monitor, int32_t& width, int32_t& height);
// The monitor's desktop width divided by its display mode's width (1 when unreadable).
float GetMonitorScale(Platform::MonitorId monitor);

} // namespace Vellamorph::FXApplication
