#pragma once
// The output window. Either owned (created here from a size, in the window class
// "TARVOBUILDERWINDOW") or adopted (a host's window, optionally subclassed so its messages
// take the same path). Every message goes first to the event listeners, in registration
// order, then to HandleMessage. The window holds a reference on its parent; listeners are
// not owned and must be removed before the window dies. Main thread only.
#include "Platform/Window/NativeWindow.h"
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vellamorph::Core {

class Window : public RefCounter {
public:
    class EventListener {
    public:
        // The result is ignored by the window.
        virtual int64_t OnWindowEvent(Window* window, uint32_t message, uint64_t wParam, int64_t lParam) = 0;

    protected:
        ~EventListener() = default;
    };

    // Creation flags
    static constexpr uint32_t kVisible = 0x01;
    static constexpr uint32_t kCaption = 0x02;
    static constexpr uint32_t kSystemMenu = 0x04;
    static constexpr uint32_t kMinMaxBoxes = 0x08;
    static constexpr uint32_t kSizingBorder = 0x10;
    static constexpr uint32_t kFullscreen = 0x20;  // the frame bits are ignored

    static constexpr const char* kClassName = "TARVOBUILDERWINDOW";
    static constexpr const char* kPropertyName = "TARVOBUILDER";

    Window();
    ~Window() override;

    bool Create(int32_t width, int32_t height, const std::string& title, uint32_t flags, Window* parent = nullptr,
                int32_t x = 0, int32_t y = 0);
    bool CreateFromHandle(Platform::WindowHandle handle, bool subclass);
    void Close();

    virtual int64_t HandleMessage(Platform::WindowHandle handle, uint32_t message, uint64_t wParam, int64_t lParam);

    bool AddEventListener(EventListener* listener);
    void RemoveEventListener(EventListener* listener);
    void NotifyListeners(uint32_t message, uint64_t wParam, int64_t lParam);

    void SetFullscreen(bool on);
    void ToggleFullscreen();
    void CenterOnParent();
    void SetFocus();
    Platform::WindowRect GetRect() const { return {0, 0, m_width, m_height}; }

    // The position used when the style is switched; set by embedding code.
    void SetPosition(int32_t x, int32_t y)
    {
        m_x = x;
        m_y = y;
    }

    bool IsOwner() const { return m_isOwner; }
    bool IsVisible() const { return m_visible; }
    bool IsActive() const { return m_active; }
    bool IsFullscreen() const { return m_fullscreen; }
    Platform::WindowHandle GetHandle() const { return m_handle; }
    Platform::WindowProcedure GetPreviousWindowProc() const { return m_previousWindowProc; }
    uint32_t GetWindowedStyle() const { return m_windowedStyle; }
    Window* GetParent() const { return m_parent; }

    // The procedure of the window class and of subclassed windows.
    static int64_t WindowProc(Platform::WindowHandle handle, uint32_t message, uint64_t wParam, int64_t lParam);
    // The style a window of these creation flags gets, with or without a parent.
    static uint32_t StyleForFlags(uint32_t flags, bool hasParent);

protected:
    Platform::WindowHandle m_handle = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    bool m_isOwner = false;
    bool m_visible = false;
    bool m_active = false;
    std::vector<EventListener*> m_eventListeners;
    uint32_t m_windowedStyle = 0;
    bool m_fullscreen = false;
    Platform::WindowProcedure m_previousWindowProc = nullptr;
    Window* m_parent = nullptr;

private:
    void ApplyFullscreenStyle(bool on);
};

} // namespace Vellamorph::Core
