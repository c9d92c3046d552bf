#include "Platform/Window/VulkanSurface.h"

#include "Platform/System/DebugOutput.h"

#include <SDL.h>
#include <SDL_vulkan.h>

#include <string>

namespace Vellamorph::Platform {

namespace {

SDL_Window* SdlWindow(WindowHandle window)
{
    const uint32_t id = GetSdlWindowId(window);
    return id != 0 ? SDL_GetWindowFromID(id) : nullptr;
}

} // namespace

bool CreateVulkanSurface(WindowHandle window, VkInstance instance, VkSurfaceKHR* surface)
{
    if (!surface)
        return false;
    *surface = VK_NULL_HANDLE;
    SDL_Window* sdl = SdlWindow(window);
    if (!sdl || !instance)
        return false;
    if (!(SDL_GetWindowFlags(sdl) & SDL_WINDOW_VULKAN)) {
        DebugOutput("Window system: the window has no Vulkan surface (no display).\n");
        return false;
    }
    if (SDL_Vulkan_CreateSurface(sdl, instance, surface) != SDL_TRUE) {
        DebugOutput(std::string("Window system: SDL_Vulkan_CreateSurface failed: ") + SDL_GetError() + "\n");
        *surface = VK_NULL_HANDLE;
        return false;
    }
    return true;
}

bool GetDrawableSize(WindowHandle window, int32_t& width, int32_t& height)
{
    SDL_Window* sdl = SdlWindow(window);
    if (!sdl)
        return false;
    int w = 0, h = 0;
    if (SDL_GetWindowFlags(sdl) & SDL_WINDOW_VULKAN)
        SDL_Vulkan_GetDrawableSize(sdl, &w, &h);
    else
        SDL_GetWindowSize(sdl, &w, &h);
    width = w;
    height = h;
    return true;
}

} // namespace Vellamorph::Platform
