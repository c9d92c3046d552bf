#include "Platform/Window/Monitors.h"

#include <SDL.h>

namespace Vellamorph::Platform {

namespace {

bool g_simulated = false;
std::vector<MonitorDesc> g_monitors;

// The monitors as the window system reports them now.
std::vector<MonitorDesc> QueryMonitors()
{
    if (g_simulated)
        return g_monitors;
    std::vector<MonitorDesc> found;
    if (!InitWindowSystem())
        return found;
    const int count = SDL_GetNumVideoDisplays();
    for (int i = 0; i < count; ++i) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(i, &bounds) != 0)
            continue;
        MonitorDesc desc;
        desc.rect = {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(i, &mode) == 0) {
            desc.modeWidth = mode.w;
            desc.modeHeight = mode.h;
        }
        found.push_back(desc);
    }
    return found;
}

bool Contains(const WindowRect& r, int32_t x, int32_t y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

} // namespace

int32_t GetMonitorCount() { return static_cast<int32_t>(QueryMonitors().size()); }

MonitorId MonitorFromPoint(int32_t x, int32_t y)
{
    const std::vector<MonitorDesc> monitors = QueryMonitors();
    for (size_t i = 0; i < monitors.size(); ++i)
        if (Contains(monitors[i].rect, x, y))
            return static_cast<MonitorId>(i);
    return kNoMonitor;
}

MonitorId GetPrimaryMonitor() { return QueryMonitors().empty() ? kNoMonitor : 0; }

bool GetMonitorRect(MonitorId monitor, WindowRect& out)
{
    const std::vector<MonitorDesc> monitors = QueryMonitors();
    if (monitor < 0 || static_cast<size_t>(monitor) >= monitors.size())
        return false;
    out = monitors[static_cast<size_t>(monitor)].rect;
    return true;
}

bool GetMonitorMode(MonitorId monitor, int32_t& width, int32_t& height)
{
    const std::vector<MonitorDesc> monitors = QueryMonitors();
    if (monitor < 0 || static_cast<size_t>(monitor) >= monitors.size())
        return false;
    const MonitorDesc& desc = monitors[static_cast<size_t>(monitor)];
    if (desc.modeWidth <= 0 || desc.modeHeight <= 0)
        return false;
    width = desc.modeWidth;
    height = desc.modeHeight;
    return true;
}

void SetSimulatedMonitors(const std::vector<MonitorDesc>& monitors)
{
    g_simulated = true;
    g_monitors = monitors;
}

void ClearSimulatedMonitors()
{
    g_simulated = false;
    g_monitors.clear();
}

} // namespace Vellamorph::Platform
