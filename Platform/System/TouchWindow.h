#pragma once
// What a touch receiver needs of the window the touches arrive at: its client area and the
// conversion of screen pixels into client pixels. The window layer implements it.
#include <cstdint>

namespace Vellamorph::Platform {

class TouchWindow {
public:
    virtual ~TouchWindow() = default;
    // The client rectangle in client coordinates (left and top are normally 0).
    virtual bool GetClientRect(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) = 0;
    // Screen pixels to client pixels, in place.
    virtual bool ScreenToClient(int32_t& x, int32_t& y) = 0;
};

} // namespace Vellamorph::Platform
