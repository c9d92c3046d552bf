#include "Platform/Window/DesktopDpi.h"

#include <SDL.h>

#include <cmath>
#include <cstring>

namespace Vellamorph::Platform {

namespace {
constexpr int32_t kDefaultDpi = 96;
int32_t g_override = 0;
} // namespace

int32_t GetDesktopDpiX()
{
    if (g_override > 0)
        return g_override;
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return kDefaultDpi;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)
        return kDefaultDpi;
    float horizontal = 0.0f;
    if (SDL_GetDisplayDPI(0, nullptr, &horizontal, nullptr) != 0 || !(horizontal > 0.0f))
        return kDefaultDpi;
    return static_cast<int32_t>(std::lround(horizontal));
}

void SetDesktopDpiOverride(int32_t dpi)
{
    g_override = dpi > 0 ? dpi : 0;
}

} // namespace Vellamorph::Platform
