#include "Platform/Window/NativeWindow.h"

#include "Platform/System/DebugOutput.h"
#include "Platform/Window/WindowConstants.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellamorph::Platform {

namespace {

constexpr int32_t kMaxClientSize = 16384;
constexpr int32_t kCaptionHeight = 23;
constexpr int32_t kThickBorder = 8;
constexpr int32_t kThinBorder = 3;
constexpr const char* kHandleKey = "vellamorph.handle";

struct WindowRecord {
    SDL_Window* sdl = nullptr;
    WindowProcedure procedure = nullptr;
    uint32_t style = 0;
    WindowRect rect;  // outer rectangle; relative to the parent's client area for a child
    WindowHandle parent = nullptr;
    std::map<std::string, void*, std::less<>> properties;
    bool destroying = false;
    bool minimized = false;
};

struct Registry {
    std::map<std::string, WindowClassDesc, std::less<>> classes;
    std::unordered_map<uintptr_t, std::unique_ptr<WindowRecord>> windows;
    uintptr_t nextId = 1;  // ids are never reused, so a stale handle never finds a new window
};

Registry& Reg()
{
    static Registry registry;
    return registry;
}

uintptr_t IdOf(WindowHandle h) { return reinterpret_cast<uintptr_t>(h); }
WindowHandle HandleOf(uintptr_t id) { return reinterpret_cast<WindowHandle>(id); }

WindowRecord* Find(WindowHandle h)
{
    if (!h)
        return nullptr;
    auto& windows = Reg().windows;
    auto it = windows.find(IdOf(h));
    return it == windows.end() ? nullptr : it->second.get();
}

struct Frame {
    int32_t border;
    int32_t caption;
};

Frame FrameOf(uint32_t style)
{
    const bool caption = (style & WS_CAPTION) == WS_CAPTION;
    const int32_t border = (style & WS_THICKFRAME) ? kThickBorder : (caption ? kThinBorder : 0);
    return {border, caption ? kCaptionHeight : 0};
}

int32_t ClampClient(int64_t size) { return static_cast<int32_t>(std::clamp<int64_t>(size, 1, kMaxClientSize)); }

// Screen position of a window's client area.
void ClientOrigin(const WindowRecord& r, int32_t& x, int32_t& y);

void ScreenRect(const WindowRecord& r, WindowRect& out)
{
    out = r.rect;
    if (auto* parent = Find(r.parent)) {
        int32_t px = 0, py = 0;
        ClientOrigin(*parent, px, py);
        out.left += px;
        out.right += px;
        out.top += py;
        out.bottom += py;
    }
}

void ClientOrigin(const WindowRecord& r, int32_t& x, int32_t& y)
{
    WindowRect screen;
    ScreenRect(r, screen);
    const Frame f = FrameOf(r.style);
    x = screen.left + f.border;
    y = screen.top + f.border + f.caption;
}

// Mirrors the record's geometry and style onto the SDL window.
void ApplyToSdl(const WindowRecord& r)
{
    if (!r.sdl)
        return;
    const Frame f = FrameOf(r.style);
    int32_t cx = 0, cy = 0;
    ClientOrigin(r, cx, cy);
    SDL_SetWindowBordered(r.sdl, f.caption ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowResizable(r.sdl, (r.style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    SDL_SetWindowSize(r.sdl, ClampClient(int64_t(r.rect.Width()) - 2 * f.border),
                      ClampClient(int64_t(r.rect.Height()) - 2 * f.border - f.caption));
    SDL_SetWindowPosition(r.sdl, cx, cy);
    if (r.style & WS_VISIBLE)
        SDL_ShowWindow(r.sdl);
    else
        SDL_HideWindow(r.sdl);
}

} // namespace

bool InitWindowSystem()
{
    static int state = 0;  // 0 not tried, 1 running, -1 failed
    if (state != 0)
        return state > 0;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const bool forced = std::getenv("SDL_VIDEODRIVER") != nullptr;
    const bool display = std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
    if (!forced && !display)
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    bool ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    if (!ok && !forced && display) {
        // A display that cannot be opened: fall back to windows that are never seen.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    if (!ok)
        DebugOutput(std::string("Window system: SDL video failed: ") + SDL_GetError() + "\n");
    state = ok ? 1 : -1;
    return ok;
}

bool RegisterWindowClass(const WindowClassDesc& desc)
{
    if (desc.name.empty() || !desc.procedure)
        return false;
    return Reg().classes.emplace(desc.name, desc).second;
}

bool UnregisterWindowClass(std::string_view name)
{
    auto& classes = Reg().classes;
    auto it = classes.find(name);
    if (it == classes.end())
        return false;
    classes.erase(it);
    return true;
}

bool IsWindowClassRegistered(std::string_view name)
{
    return Reg().classes.find(name) != Reg().classes.end();
}

WindowHandle CreateNativeWindow(std::string_view className, std::string_view title, uint32_t style,
                                int32_t x, int32_t y, int32_t width, int32_t height, WindowHandle parent)
{
    auto& reg = Reg();
    auto cls = reg.classes.find(className);
    // A child needs a living parent; a parent handle that is gone fails the creation.
    if (cls == reg.classes.end() || (parent && !Find(parent)) || ((style & WS_CHILD) && !parent) ||
        !InitWindowSystem())
        return nullptr;

    auto record = std::make_unique<WindowRecord>();
    record->procedure = cls->second.procedure;
    record->style = style;
    record->rect = {x, y, static_cast<int32_t>(std::clamp<int64_t>(int64_t(x) + width, INT32_MIN, INT32_MAX)),
                    static_cast<int32_t>(std::clamp<int64_t>(int64_t(y) + height, INT32_MIN, INT32_MAX))};
    record->parent = parent;

    const Frame f = FrameOf(style);
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (!f.caption)
        flags |= SDL_WINDOW_BORDERLESS;
    if (style & WS_THICKFRAME)
        flags |= SDL_WINDOW_RESIZABLE;
    const std::string titleText(title);
    int32_t cx = 0, cy = 0;
    ClientOrigin(*record, cx, cy);
    const int clientW = ClampClient(int64_t(width) - 2 * f.border);
    const int clientH = ClampClient(int64_t(height) - 2 * f.border - f.caption);
    // Windows on a real display can carry a Vulkan surface (swap chains); the offscreen
    // driver has none, and a driver that cannot load Vulkan still gets a plain window.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::string_view(driver) != "offscreen")
        record->sdl = SDL_CreateWindow(titleText.c_str(), cx, cy, clientW, clientH, flags | SDL_WINDOW_VULKAN);
    if (!record->sdl)
        record->sdl = SDL_CreateWindow(titleText.c_str(), cx, cy, clientW, clientH, flags);
    if (!record->sdl)
        return nullptr;

    const uintptr_t id = reg.nextId++;
    SDL_SetWindowData(record->sdl, kHandleKey, reinterpret_cast<void*>(id));
    reg.windows.emplace(id, std::move(record));
    const WindowHandle handle = HandleOf(id);
    SendMessageToWindow(handle, WM_CREATE, 0, 0);
    WindowRecord* r = Find(handle);  // the procedure may have destroyed it
    if (r && (r->style & WS_VISIBLE))
        SDL_ShowWindow(r->sdl);
    return r ? handle : nullptr;
}

bool DestroyNativeWindow(WindowHandle window)
{
    WindowRecord* r = Find(window);
    if (!r || r->destroying)
        return false;
    r->destroying = true;
    SendMessageToWindow(window, WM_DESTROY, 0, 0);

    std::vector<WindowHandle> children;
    for (auto& [id, child] : Reg().windows)
        if (child->parent == window)
            children.push_back(HandleOf(id));
    for (WindowHandle child : children)
        DestroyNativeWindow(child);

    if ((r = Find(window)) == nullptr)
        return true;
    if (r->sdl)
        SDL_DestroyWindow(r->sdl);
    Reg().windows.erase(IdOf(window));
    return true;
}

bool IsNativeWindow(WindowHandle window) { return Find(window) != nullptr; }

int64_t SendMessageToWindow(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam)
{
    WindowRecord* r = Find(window);
    if (!r || !r->procedure)
        return 0;
    return r->procedure(window, message, wParam, lParam);
}

int64_t DefaultWindowProcedure(WindowHandle window, uint32_t message, uint64_t, int64_t)
{
    if (message == WM_CLOSE)
        DestroyNativeWindow(window);
    return 0;
}

WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure)
{
    WindowRecord* r = Find(window);
    if (!r || !procedure)
        return nullptr;
    WindowProcedure previous = r->procedure;
    r->procedure = procedure;
    return previous;
}

WindowProcedure GetWindowProcedure(WindowHandle window)
{
    WindowRecord* r = Find(window);
    return r ? r->procedure : nullptr;
}

bool SetWindowProperty(WindowHandle window, std::string_view name, void* value)
{
    WindowRecord* r = Find(window);
    if (!r)
        return false;
    r->properties.insert_or_assign(std::string(name), value);
    return true;
}

void* GetWindowProperty(WindowHandle window, std::string_view name)
{
    WindowRecord* r = Find(window);
    if (!r)
        return nullptr;
    auto it = r->properties.find(name);
    return it == r->properties.end() ? nullptr : it->second;
}

void* RemoveWindowProperty(WindowHandle window, std::string_view name)
{
    WindowRecord* r = Find(window);
    if (!r)
        return nullptr;
    auto it = r->properties.find(name);
    if (it == r->properties.end())
        return nullptr;
    void* value = it->second;
    r->properties.erase(it);
    return value;
}

uint32_t GetWindowStyle(WindowHandle window)
{
    WindowRecord* r = Find(window);
    return r ? r->style : 0;
}

bool SetWindowStyle(WindowHandle window, uint32_t style)
{
    WindowRecord* r = Find(window);
    if (!r)
        return false;
    r->style = style;
    ApplyToSdl(*r);
    return true;
}

bool MoveNativeWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height)
{
    WindowRecord* r = Find(window);
    if (!r)
        return false;
    r->rect = {x, y, static_cast<int32_t>(std::clamp<int64_t>(int64_t(x) + width, INT32_MIN, INT32_MAX)),
               static_cast<int32_t>(std::clamp<int64_t>(int64_t(y) + height, INT32_MIN, INT32_MAX))};
    ApplyToSdl(*r);
    return true;
}

bool ShowNativeWindow(WindowHandle window, int32_t showCommand)
{
    WindowRecord* r = Find(window);
    if (!r)
        return false;
    if (showCommand == SW_HIDE) {
        r->style &= ~WS_VISIBLE;
        SDL_HideWindow(r->sdl);
        return true;
    }
    r->style |= WS_VISIBLE;
    SDL_ShowWindow(r->sdl);
    if (showCommand == SW_MINIMIZE)
        SDL_MinimizeWindow(r->sdl);
    else if (showCommand == SW_RESTORE)
        SDL_RestoreWindow(r->sdl);
    // Kept here rather than read from SDL: drivers without a window manager (offscreen)
    // never report the minimised state back.
    if (showCommand == SW_MINIMIZE || showCommand == SW_RESTORE)
        r->minimized = showCommand == SW_MINIMIZE;
    return true;
}

bool IsWindowMinimized(WindowHandle window)
{
    WindowRecord* r = Find(window);
    return r && r->minimized;
}

void NoteWindowMinimized(WindowHandle window, bool minimized)
{
    if (WindowRecord* r = Find(window))
        r->minimized = minimized;
}

bool BringWindowToFront(WindowHandle window)
{
    WindowRecord* r = Find(window);
    if (!r)
        return false;
    SDL_RaiseWindow(r->sdl);
    return true;
}

bool SetKeyboardFocus(WindowHandle window)
{
    WindowRecord* r = Find(window);
    if (!r)
        return false;
    // Window managers may refuse focus requests; the offscreen driver has no focus at all.
    SDL_SetWindowInputFocus(r->sdl);
    return true;
}

bool GetWindowRect(WindowHandle window, WindowRect& out)
{
    WindowRecord* r = Find(window);
    if (!r)
        return false;
    ScreenRect(*r, out);
    return true;
}

bool GetDesktopRect(WindowRect& out)
{
    if (!InitWindowSystem())
        return false;
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0)
        return false;
    out = {bounds.x, bounds.y, bounds.x + bounds.w, bounds.y + bounds.h};
    return true;
}

WindowRect AdjustRectForStyle(const WindowRect& client, uint32_t style)
{
    const Frame f = FrameOf(style);
    return {client.left - f.border, client.top - f.border - f.caption, client.right + f.border,
            client.bottom + f.border};
}

uint32_t GetSdlWindowId(WindowHandle window)
{
    WindowRecord* r = Find(window);
    return r && r->sdl ? SDL_GetWindowID(r->sdl) : 0;
}

WindowHandle FindWindowBySdlId(uint32_t sdlWindowId)
{
    SDL_Window* sdl = sdlWindowId ? SDL_GetWindowFromID(sdlWindowId) : nullptr;
    if (!sdl)
        return nullptr;
    const auto id = reinterpret_cast<uintptr_t>(SDL_GetWindowData(sdl, kHandleKey));
    return Find(HandleOf(id)) ? HandleOf(id) : nullptr;
}

} // namespace Vellamorph::Platform
