#pragma once
// Window tests run on SDL's offscreen driver, display or not, so no window is ever seen
// and no display is needed. Call before the first window is made.
#include "Platform/Window/NativeWindow.h"
#include "Platform/Window/WindowMessages.h"

#include <cstdlib>
#include <vector>

namespace Vellamorph::TestSupport {

inline bool UseOffscreenWindows()
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    return Platform::InitWindowSystem();
}

// Empties the message queue, SDL's own pending events included.
inline void DrainMessages()
{
    Platform::WindowMessage m;
    while (Platform::PollMessage(m)) {
    }
}

// Takes every waiting message and answers those for the window, in order.
inline std::vector<Platform::WindowMessage> TakeMessagesFor(Platform::WindowHandle window)
{
    std::vector<Platform::WindowMessage> out;
    Platform::WindowMessage m;
    while (Platform::PollMessage(m))
        if (m.window == window)
            out.push_back(m);
    return out;
}

} // namespace Vellamorph::TestSupport
