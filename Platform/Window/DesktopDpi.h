#pragma once
// The desktop's horizontal resolution in dots per inch. Without a real display (no video,
// or SDL's offscreen or dummy driver) the answer is 96, the desktop default.
#include <cstdint>

namespace Vellamorph::Platform {

int32_t GetDesktopDpiX();

// Tests pin the answer; 0 removes the pin.
void SetDesktopDpiOverride(int32_t dpi);

} // namespace Vellamorph::Platform
