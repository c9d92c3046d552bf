#include "Platform/Window/WindowMessages.h"

#include "Platform/Window/WindowConstants.h"

#include <SDL.h>

#include <deque>
#include <vector>

namespace Vellamorph::Platform {

namespace {

std::deque<WindowMessage>& Queue()
{
    static std::deque<WindowMessage> queue;
    return queue;
}

void Push(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    Queue().push_back({window, message, wParam, lParam});
}

struct HotKey {
    WindowHandle window = nullptr;
    int32_t id = 0;
    uint32_t modifiers = 0;
    uint32_t virtualKey = 0;
};

std::vector<HotKey>& HotKeys()
{
    static std::vector<HotKey> keys;
    return keys;
}

uint32_t HotKeyModifiers(uint16_t mod)
{
    uint32_t modifiers = 0;
    if (mod & KMOD_ALT)
        modifiers |= MOD_ALT;
    if (mod & KMOD_CTRL)
        modifiers |= MOD_CONTROL;
    if (mod & KMOD_SHIFT)
        modifiers |= MOD_SHIFT;
    return modifiers;
}

// A registered combination is taken from the key stream and arrives as WM_HOTKEY instead,
// as the system does with its hot keys. The first registration of the combination wins.
bool PushHotKey(uint32_t virtualKey, uint16_t mod)
{
    const uint32_t modifiers = HotKeyModifiers(mod);
    for (const HotKey& key : HotKeys()) {
        if (key.virtualKey == virtualKey && key.modifiers == modifiers && IsNativeWindow(key.window)) {
            Push(key.window, WM_HOTKEY, static_cast<uint64_t>(key.id), PackWords(int32_t(modifiers), int32_t(virtualKey)));
            return true;
        }
    }
    return false;
}

uint64_t MouseKeyState()
{
    const Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
    const SDL_Keymod mods = SDL_GetModState();
    uint64_t state = 0;
    if (buttons & SDL_BUTTON_LMASK)
        state |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        state |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        state |= MK_MBUTTON;
    if (mods & KMOD_SHIFT)
        state |= MK_SHIFT;
    if (mods & KMOD_CTRL)
        state |= MK_CONTROL;
    return state;
}

void TranslateWindowEvent(WindowHandle w, const SDL_WindowEvent& e)
{
    switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        Push(w, WM_SIZE, SIZE_RESTORED, PackWords(e.data1, e.data2));
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        NoteWindowMinimized(w, true);
        Push(w, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: {
        NoteWindowMinimized(w, false);
        int width = 0, height = 0;
        if (SDL_Window* sdl = SDL_GetWindowFromID(e.windowID))
            SDL_GetWindowSize(sdl, &width, &height);
        Push(w, WM_SIZE, e.event == SDL_WINDOWEVENT_MAXIMIZED ? SIZE_MAXIMIZED : SIZE_RESTORED,
             PackWords(width, height));
        break;
    }
    // Keyboard focus stands for application activation: SDL reports no separate event.
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        Push(w, WM_ACTIVATEAPP, 1, 0);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        Push(w, WM_ACTIVATEAPP, 0, 0);
        break;
    case SDL_WINDOWEVENT_CLOSE:
        Push(w, WM_CLOSE, 0, 0);
        break;
    default:
        break;
    }
}

void Translate(const SDL_Event& e)
{
    switch (e.type) {
    case SDL_WINDOWEVENT:
        if (WindowHandle w = FindWindowBySdlId(e.window.windowID))
            TranslateWindowEvent(w, e.window);
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        WindowHandle w = FindWindowBySdlId(e.key.windowID);
        const uint32_t vk = VirtualKeyFromSdl(e.key.keysym.sym);
        if (!w || !vk)
            break;
        // With Alt held keys arrive as system keys, so Alt+Enter is not an Enter.
        const bool alt = (e.key.keysym.mod & KMOD_ALT) != 0;
        const bool down = e.type == SDL_KEYDOWN;
        if (down && !e.key.repeat && PushHotKey(vk, e.key.keysym.mod))
            break;
        const uint32_t message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        int64_t lParam = 1 | (int64_t(e.key.keysym.scancode & 0xFF) << 16);
        if (alt)
            lParam |= int64_t(1) << 29;
        if (e.key.repeat || !down)
            lParam |= int64_t(1) << 30;
        if (!down)
            lParam |= int64_t(1) << 31;
        Push(w, message, vk, lParam);
        break;
    }
    case SDL_MOUSEMOTION:
        if (WindowHandle w = FindWindowBySdlId(e.motion.windowID))
            Push(w, WM_MOUSEMOVE, MouseKeyState(), PackWords(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        WindowHandle w = FindWindowBySdlId(e.button.windowID);
        if (!w)
            break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        uint32_t message = 0;
        if (e.button.button == SDL_BUTTON_LEFT)
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        if (message)
            Push(w, message, MouseKeyState(), PackWords(e.button.x, e.button.y));
        break;
    }
    case SDL_MOUSEWHEEL: {
        WindowHandle w = FindWindowBySdlId(e.wheel.windowID);
        if (!w)
            break;
        int32_t steps = e.wheel.y;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            steps = -steps;
        int x = 0, y = 0;
        SDL_GetGlobalMouseState(&x, &y);
        const uint64_t wParam = MouseKeyState() | (uint64_t(uint16_t(int16_t(steps * WHEEL_DELTA))) << 16);
        Push(w, WM_MOUSEWHEEL, wParam, PackWords(x, y));
        break;
    }
    default:
        break;
    }
}

void PumpSdl(int32_t waitMs)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    SDL_Event e;
    if (waitMs > 0 && Queue().empty() && SDL_WaitEventTimeout(&e, waitMs))
        Translate(e);
    while (SDL_PollEvent(&e))
        Translate(e);
}

bool Take(WindowMessage& out)
{
    auto& q = Queue();
    if (q.empty())
        return false;
    out = q.front();
    q.pop_front();
    return true;
}

} // namespace

void PostMessageToWindow(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    Push(window, message, wParam, lParam);
}

void PostQuit(int32_t exitCode) { Push(nullptr, WM_QUIT, static_cast<uint64_t>(static_cast<int64_t>(exitCode)), 0); }

bool PollMessage(WindowMessage& out)
{
    PumpSdl(0);
    return Take(out);
}

bool WaitForMessage(WindowMessage& out, int32_t timeoutMs)
{
    PumpSdl(timeoutMs);
    return Take(out);
}

bool PeekWindowMessage(WindowMessage& out, bool remove)
{
    PumpSdl(0);
    auto& q = Queue();
    if (q.empty())
        return false;
    out = q.front();
    if (remove)
        q.pop_front();
    return true;
}

bool GetWindowMessage(WindowMessage& out)
{
    // SDL wakes the wait for its own events only; the timeout bounds the wait for a
    // message posted meanwhile.
    while (!WaitForMessage(out, 100)) {
    }
    return out.message != WM_QUIT;
}

bool TranslateWindowMessage(const WindowMessage& message)
{
    // Character messages come from key messages on the system; nothing here reads them,
    // so no WM_CHAR is made.
    return message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN;
}

bool RegisterHotKey(WindowHandle window, int32_t id, uint32_t modifiers, uint32_t virtualKey)
{
    if (!IsNativeWindow(window) || virtualKey == 0)
        return false;
    for (const HotKey& key : HotKeys()) {
        // The combination belongs to its first owner, as on the system.
        if (key.virtualKey == virtualKey && key.modifiers == modifiers && IsNativeWindow(key.window))
            return false;
        if (key.window == window && key.id == id)
            return false;
    }
    HotKeys().push_back({window, id, modifiers, virtualKey});
    return true;
}

bool UnregisterHotKey(WindowHandle window, int32_t id)
{
    auto& keys = HotKeys();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it->window == window && it->id == id) {
            keys.erase(it);
            return true;
        }
    }
    return false;
}

int64_t DispatchMessageToWindow(const WindowMessage& message)
{
    if (!message.window)
        return 0;
    return SendMessageToWindow(message.window, message.message, message.wParam, message.lParam);
}

void ClearMessages() { Queue().clear(); }

uint32_t VirtualKeyFromSdl(int32_t k)
{
    if (k >= 'a' && k <= 'z')
        return static_cast<uint32_t>(k - 'a' + 'A');
    if (k >= '0' && k <= '9')
        return static_cast<uint32_t>(k);
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return VK_F1 + static_cast<uint32_t>(k - SDLK_F1);
    if (k >= SDLK_F13 && k <= SDLK_F24)
        return VK_F1 + 12 + static_cast<uint32_t>(k - SDLK_F13);
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9)
        return VK_NUMPAD0 + 1 + static_cast<uint32_t>(k - SDLK_KP_1);
    switch (k) {
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    case SDLK_PAUSE: return VK_PAUSE;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_END: return VK_END;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDLK_SCROLLLOCK: return VK_SCROLL;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    default: return 0;
    }
}

} // namespace Vellamorph::Platform
