#include "Vellamorph-Core/Core/System/Window.h"

#include "Platform/Window/WindowConstants.h"
#include "Platform/Window/WindowMessages.h"
#include "Vellamorph-Core/Core/System/Log.h"

#include <algorithm>

namespace Vellamorph::Core {

using namespace Platform;

Window::Window() = default;

Window::~Window()
{
    Close();
    if (!m_eventListeners.empty())
        VM_ASSERT_FAILED("m_eventListeners.size() == 0") << "event listener leak";
}

uint32_t Window::StyleForFlags(uint32_t flags, bool hasParent)
{
    uint32_t style = hasParent ? WS_CHILD : WS_POPUP;
    if (flags & kVisible)
        style |= WS_VISIBLE;
    if (!(flags & kFullscreen)) {
        if (flags & kCaption)
            style |= WS_CAPTION;
        if (flags & kSystemMenu)
            style |= WS_SYSMENU;
        if (flags & kMinMaxBoxes)
            style |= WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
        if (flags & kSizingBorder)
            style |= WS_THICKFRAME;
    }
    return style;
}

bool Window::Create(int32_t width, int32_t height, const std::string& title, uint32_t flags, Window* parent,
                    int32_t x, int32_t y)
{
    // A second creation would leave the first native window routing messages to this object.
    if (m_handle)
        Close();
    VM_MESSAGE << "Creating window, width: " << width << " height: " << height;
    m_width = width;
    m_height = height;
    m_isOwner = true;

    if (!IsWindowClassRegistered(kClassName)) {
        WindowClassDesc desc;
        desc.name = kClassName;
        desc.classStyle = CS_VREDRAW | CS_HREDRAW | CS_OWNDC;
        desc.procedure = &Window::WindowProc;
        desc.background = 0x000000;
        if (!RegisterWindowClass(desc)) {
            VM_ASSERT_FAILED("false") << "unable to register window class";
            return false;
        }
    }

    m_fullscreen = (flags & kFullscreen) != 0;
    const uint32_t style = StyleForFlags(flags, parent != nullptr);
    m_windowedStyle = style;
    const WindowRect frame = AdjustRectForStyle({0, 0, width, height}, style);

    if (parent) {
        parent->AddRef();
        m_parent = parent;
    }
    m_handle = CreateNativeWindow(kClassName, title, style, x, y, frame.Width(), frame.Height(),
                                  parent ? parent->m_handle : nullptr);
    if (!m_handle) {
        VM_ASSERT_FAILED("false") << "unable to create window";
        return false;
    }
    SetWindowProperty(m_handle, kPropertyName, this);
    ShowNativeWindow(m_handle, SW_SHOWDEFAULT);
    m_visible = true;
    m_active = true;
    return true;
}

bool Window::CreateFromHandle(WindowHandle handle, bool subclass)
{
    // An unknown handle is refused like a null one: nothing could be asked of it.
    if (!handle || !IsNativeWindow(handle)) {
        VM_ASSERT_FAILED("hwnd != 0") << "illegal hwnd ptr";
        VM_MESSAGE << "invalid hwnd ptr";
        return false;
    }
    if (m_handle)
        Close();
    WindowRect rect;
    GetWindowRect(handle, rect);
    VM_MESSAGE << "Creating window from hwnd, width: " << rect.Width() << " height: " << rect.Height();
    m_handle = handle;
    m_isOwner = false;
    m_visible = true;
    m_active = true;
    if (subclass) {
        m_previousWindowProc = SetWindowProcedure(handle, &Window::WindowProc);
        SetWindowProperty(handle, kPropertyName, this);
    }
    return true;
}

void Window::Close()
{
    VM_MESSAGE << "Closing window";
    if (m_handle) {
        RemoveWindowProperty(m_handle, kPropertyName);
        if (m_isOwner) {
            DestroyNativeWindow(m_handle);
            UnregisterWindowClass(kClassName);
        } else if (m_previousWindowProc) {
            SetWindowProcedure(m_handle, m_previousWindowProc);
            m_previousWindowProc = nullptr;
        }
    }
    SafeRelease(m_parent);
    m_handle = nullptr;
    m_isOwner = false;
    m_width = 0;
    m_height = 0;
    m_fullscreen = false;
}

int64_t Window::HandleMessage(WindowHandle, uint32_t message, uint64_t wParam, int64_t lParam)
{
    NotifyListeners(message, wParam, lParam);
    switch (message) {
    case WM_CREATE:
        return 1;
    case WM_DESTROY:
        if (m_isOwner) {
            PostQuit(0);
            return 1;
        }
        return 0;
    case WM_SIZE:
        m_visible = !(wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE);
        return 0;
    case WM_ACTIVATEAPP:
        m_active = wParam != 0;
        return 0;
    default:
        return 0;
    }
}

int64_t Window::WindowProc(WindowHandle handle, uint32_t message, uint64_t wParam, int64_t lParam)
{
    auto* window = static_cast<Window*>(GetWindowProperty(handle, kPropertyName));
    if (!window)
        return DefaultWindowProcedure(handle, message, wParam, lParam);
    const int64_t result = window->HandleMessage(handle, message, wParam, lParam);
    if (result != 0)
        return result;
    WindowProcedure previous = window->m_previousWindowProc;
    // A window subclassed twice by this procedure must not call itself forever.
    if (!window->m_isOwner && previous && previous != &Window::WindowProc)
        return previous(handle, message, wParam, lParam);
    return DefaultWindowProcedure(handle, message, wParam, lParam);
}

bool Window::AddEventListener(EventListener* listener)
{
    if (std::find(m_eventListeners.begin(), m_eventListeners.end(), listener) != m_eventListeners.end()) {
        VM_ASSERT_FAILED("false") << "listener allready registred";
        return false;
    }
    m_eventListeners.push_back(listener);
    return true;
}

void Window::RemoveEventListener(EventListener* listener)
{
    auto it = std::find(m_eventListeners.begin(), m_eventListeners.end(), listener);
    if (it == m_eventListeners.end()) {
        VM_ASSERT_FAILED("false") << "listener doesn't exist";
        return;
    }
    m_eventListeners.erase(it);
}

void Window::NotifyListeners(uint32_t message, uint64_t wParam, int64_t lParam)
{
    // A listener may remove itself or another one while it is called: walk a copy and
    // skip whoever has left the list meanwhile.
    const std::vector<EventListener*> listeners = m_eventListeners;
    for (EventListener* listener : listeners)
        if (std::find(m_eventListeners.begin(), m_eventListeners.end(), listener) != m_eventListeners.end())
            listener->OnWindowEvent(this, message, wParam, lParam);
}

void Window::ApplyFullscreenStyle(bool on)
{
    const uint32_t style = on ? (m_parent ? WS_POPUP | WS_CHILD | WS_VISIBLE : WS_POPUP | WS_VISIBLE) : m_windowedStyle;
    SetWindowStyle(m_handle, style);
    MoveNativeWindow(m_handle, m_x, m_y, m_width, m_height);
    BringWindowToFront(m_handle);
    SetKeyboardFocus(m_handle);
}

void Window::SetFullscreen(bool on)
{
    m_fullscreen = on;
    if (m_isOwner)
        ApplyFullscreenStyle(on);
}

void Window::ToggleFullscreen()
{
    if (!m_isOwner) {
        VM_ASSERT_FAILED("m_isOwner") << "can only toggle fullscreen styles on isOwner windows";
        m_fullscreen = !m_fullscreen;
        return;
    }
    SetFullscreen(!m_fullscreen);
}

void Window::CenterOnParent()
{
    WindowRect area;
    const bool found = m_parent ? GetWindowRect(m_parent->m_handle, area) : GetDesktopRect(area);
    WindowRect current;
    if (!found || !GetWindowRect(m_handle, current))
        return;
    if (m_parent) {
        // A child is placed in its parent's coordinates.
        area = {0, 0, area.Width(), area.Height()};
    }
    MoveNativeWindow(m_handle, area.left + (area.Width() - m_width) / 2, area.top + (area.Height() - m_height) / 2,
                     current.Width(), current.Height());
}

void Window::SetFocus() { SetKeyboardFocus(m_handle); }

} // namespace Vellamorph::Core
