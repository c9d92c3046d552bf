#include "Platform/Window/WindowMonitor.h"

#include <SDL.h>

namespace Vellamorph::Platform {

namespace {

DisplayModeSource& Source()
{
    static DisplayModeSource source = nullptr;
    return source;
}

} // namespace

int32_t MonitorFromWindow(WindowHandle window)
{
    const uint32_t id = GetSdlWindowId(window);
    SDL_Window* sdl = id ? SDL_GetWindowFromID(id) : nullptr;
    const int index = sdl ? SDL_GetWindowDisplayIndex(sdl) : -1;
    return index >= 0 ? index : 0;
}

bool GetCurrentDisplayMode(int32_t monitor, int32_t& width, int32_t& height)
{
    if (Source())
        return Source()(monitor, width, height);
    if (!SDL_WasInit(SDL_INIT_VIDEO) || monitor < 0 || monitor >= SDL_GetNumVideoDisplays())
        return false;
    SDL_DisplayMode mode{};
    if (SDL_GetCurrentDisplayMode(monitor, &mode) != 0 || mode.w <= 0 || mode.h <= 0)
        return false;
    width = mode.w;
    height = mode.h;
    return true;
}

void SetDisplayModeSource(DisplayModeSource source) { Source() = source; }

} // namespace Vellamorph::Platform
