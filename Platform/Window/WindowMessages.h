#pragma once
// The main thread's message queue. Posted messages and the quit message wait here; SDL's
// events are turned into window messages (size, activation, close, keys, mouse) with the
// numbers of WindowConstants.h when the queue is polled. Main thread only.
#include "Platform/Window/NativeWindow.h"

#include <cstdint>

namespace Vellamorph::Platform {

struct WindowMessage {
    WindowHandle window = nullptr;  // null for the quit message
    uint32_t message = 0;
    uint64_t wParam = 0;
    int64_t lParam = 0;
};

void PostMessageToWindow(WindowHandle window, uint32_t message, uint64_t wParam, int64_t lParam);
// Queues WM_QUIT with the exit code in wParam.
void PostQuit(int32_t exitCode);

// Takes the next message, translating pending SDL events first; false when none waits.
bool PollMessage(WindowMessage& out);
// As PollMessage, but waits up to timeoutMs for an event when the queue is empty.
bool WaitForMessage(WindowMessage& out, int32_t timeoutMs);
// The next message, taken from the queue when remove is set; false when none waits.
bool PeekWindowMessage(WindowMessage& out, bool remove);
// Waits until a message arrives and takes it; false when it is WM_QUIT.
bool GetWindowMessage(WindowMessage& out);
// The key-to-character step of the message loop: true for a key press it would translate.
bool TranslateWindowMessage(const WindowMessage& message);
// Alt+Enter and the like: the key press with exactly these modifiers (MOD_*) arrives as
// WM_HOTKEY to the window, wParam the id, lParam the modifiers and the key in its words,
// instead of as a key message. False for a gone window or a combination already taken.
bool RegisterHotKey(WindowHandle window, int32_t id, uint32_t modifiers, uint32_t virtualKey);
bool UnregisterHotKey(WindowHandle window, int32_t id);
// Hands a message to its window's procedure; 0 for the quit message or a gone window.
int64_t DispatchMessageToWindow(const WindowMessage& message);
// Drops every queued message (a fresh start, as for a new message loop).
void ClearMessages();

// Packs two signed 16-bit values as the low and high words of a message parameter.
constexpr int64_t PackWords(int32_t low, int32_t high)
{
    return static_cast<int64_t>((static_cast<uint32_t>(low) & 0xFFFFu) | ((static_cast<uint32_t>(high) & 0xFFFFu) << 16));
}

// The virtual-key code of an SDL key code; 0 for keys without one.
uint32_t VirtualKeyFromSdl(int32_t sdlKeycode);

} // namespace Vellamorph::Platform
