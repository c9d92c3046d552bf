#include "Platform/Window/WindowMonitor.h"

namespace Vellamorph::Platform {

MonitorId MonitorFromWindow(WindowHandle window)
{
    WindowRect rect;
    if (GetWindowRect(window, rect)) {
        const MonitorId found = MonitorFromPoint(rect.left + rect.Width() / 2, rect.top + rect.Height() / 2);
        if (found != kNoMonitor)
            return found;
    }
    return GetPrimaryMonitor();
}

} // namespace Vellamorph::Platform
