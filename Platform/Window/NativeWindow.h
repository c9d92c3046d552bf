#pragma once
// Native windows over SDL2, with the behaviour the engine's window code relies on: named
// window classes with a shared procedure, per-window procedures that can be replaced
// (subclassing), named properties, styles, and messages delivered to the procedure.
// A handle is an id, never a pointer: a handle of a destroyed window is simply not found,
// so every call on it fails harmlessly. Main thread only; nothing is locked.
// Without a display SDL's offscreen driver is used, so windows exist but are never seen.
#include <cstdint>
#include <string>
#include <string_view>

namespace Vellamorph::Platform {

struct NativeWindowId;
using WindowHandle = NativeWindowId*;  // opaque id; compare with nullptr for none

using WindowProcedure = int64_t (*)(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);

struct WindowRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool operator==(const WindowRect&) const = default;
};

struct WindowClassDesc {
    std::string name;
    uint32_t classStyle = 0;
    WindowProcedure procedure = nullptr;
    uint32_t background = 0;  // 0x00RRGGBB
};

// Starts SDL's video subsystem once; false when no video driver (not even offscreen) works.
bool InitWindowSystem();

// Window classes. Registration fails for an empty name, a missing procedure or a name in use.
bool RegisterWindowClass(const WindowClassDesc& desc);
bool UnregisterWindowClass(std::string_view name);
bool IsWindowClassRegistered(std::string_view name);

// Creates a window of a registered class. x, y, width and height give the outer rectangle
// (frame included, see AdjustRectForStyle); a child's position is relative to its parent.
// The procedure receives WM_CREATE before this returns. Null on failure.
WindowHandle CreateNativeWindow(std::string_view className, std::string_view title, uint32_t style,
                                int32_t x, int32_t y, int32_t width, int32_t height, WindowHandle parent);
// Sends WM_DESTROY, destroys the children, then the window. False for an unknown handle.
bool DestroyNativeWindow(WindowHandle window);
bool IsNativeWindow(WindowHandle window);

// Calls the window's procedure now; 0 for an unknown handle.
int64_t SendMessageToWindow(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
// What a window does with a message nobody handled: WM_CLOSE destroys the window.
int64_t DefaultWindowProcedure(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
// Replaces the window's procedure and answers the previous one; null (nothing changed)
// for an unknown handle or a null procedure.
WindowProcedure SetWindowProcedure(WindowHandle window, WindowProcedure procedure);
WindowProcedure GetWindowProcedure(WindowHandle window);

bool SetWindowProperty(WindowHandle window, std::string_view name, void* value);
void* GetWindowProperty(WindowHandle window, std::string_view name);
// Removes the property and answers its value (null when absent).
void* RemoveWindowProperty(WindowHandle window, std::string_view name);

uint32_t GetWindowStyle(WindowHandle window);
// Applies a style: caption gives a decorated window, a thick frame a resizable one,
// WS_VISIBLE shows or hides it.
bool SetWindowStyle(WindowHandle window, uint32_t style);
// Moves and sizes the window's outer rectangle.
bool MoveNativeWindow(WindowHandle window, int32_t x, int32_t y, int32_t width, int32_t height);
bool ShowNativeWindow(WindowHandle window, int32_t showCommand);
// Whether the window is minimised (SW_MINIMIZE, or the window manager minimised it).
bool IsWindowMinimized(WindowHandle window);
// Records a minimise or restore the window manager reported.
void NoteWindowMinimized(WindowHandle window, bool minimized);
bool BringWindowToFront(WindowHandle window);
bool SetKeyboardFocus(WindowHandle window);

// The outer rectangle in screen coordinates.
bool GetWindowRect(WindowHandle window, WindowRect& out);
// The first display's bounds.
bool GetDesktopRect(WindowRect& out);
// Enlarges a client rectangle to the outer rectangle of a window of that style. The window
// manager draws the real frame; these nominal frame sizes only keep outer and client sizes
// consistent with each other.
WindowRect AdjustRectForStyle(const WindowRect& client, uint32_t style);

// The SDL window behind a handle and back; used to route SDL events.
uint32_t GetSdlWindowId(WindowHandle window);
WindowHandle FindWindowBySdlId(uint32_t sdlWindowId);

} // namespace Vellamorph::Platform
