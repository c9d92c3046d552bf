#include "Platform/Window/InputState.h"

#include "Platform/Window/WindowConstants.h"

#include <SDL.h>

namespace Vellamorph::Platform {

namespace {

struct CursorState {
    int32_t count = 0;
    bool arrow = true;
};

CursorState& Cursor()
{
    static CursorState state;
    return state;
}

void ApplyCursor()
{
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowCursor(IsCursorShown() ? SDL_ENABLE : SDL_DISABLE);
}

constexpr int16_t kDown = static_cast<int16_t>(0x8000);

} // namespace

int32_t ShowCursor(bool show)
{
    Cursor().count += show ? 1 : -1;
    ApplyCursor();
    return Cursor().count;
}

void SetArrowCursor(bool arrow)
{
    if (Cursor().arrow == arrow)
        return;
    Cursor().arrow = arrow;
    if (arrow && SDL_WasInit(SDL_INIT_VIDEO))
        SDL_SetCursor(SDL_GetDefaultCursor());
    ApplyCursor();
}

bool IsCursorShown() { return Cursor().count >= 0 && Cursor().arrow; }

int16_t GetAsyncKeyState(uint32_t virtualKey)
{
    const SDL_Keymod mod = SDL_GetModState();
    switch (virtualKey) {
    case VK_SHIFT:
        return (mod & KMOD_SHIFT) ? kDown : 0;
    case VK_CONTROL:
        return (mod & KMOD_CTRL) ? kDown : 0;
    case VK_MENU:
        return (mod & KMOD_ALT) ? kDown : 0;
    default:
        break;
    }
    SDL_Keycode key = SDLK_UNKNOWN;
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        key = static_cast<SDL_Keycode>(virtualKey - 'A' + 'a');
    else if (virtualKey >= '0' && virtualKey <= '9')
        key = static_cast<SDL_Keycode>(virtualKey);
    if (key == SDLK_UNKNOWN || !SDL_WasInit(SDL_INIT_VIDEO))
        return 0;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    const SDL_Scancode code = SDL_GetScancodeFromKey(key);
    return state && code > 0 && code < count && state[code] ? kDown : 0;
}

} // namespace Vellamorph::Platform
