#pragma once
// Window tests run on SDL's offscreen driver, display or not, so no window is ever seen
// and no display is needed. Call before the first window is made.
#include "Platform/Window/NativeWindow.h"
#include "Platform/Window/WindowMessages.h"

#include <cstdlib>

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

} // namespace Vellamorph::TestSupport
