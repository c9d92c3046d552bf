#pragma once
// The mouse cursor and the keyboard state as the engine asks for them. The cursor shows
// while its display count is not negative and a cursor shape is set, as on the system
// the engine was designed on. Main thread only.
#include <cstdint>

namespace Vellamorph::Platform {

// Raises (show) or lowers the display count and answers the new count.
int32_t ShowCursor(bool show);
// The arrow, or no cursor at all.
void SetArrowCursor(bool arrow);
// Whether the cursor is currently shown.
bool IsCursorShown();

// The most significant bit (the value is negative) while the key is down. Shift, Control
// and Alt (VK_SHIFT, VK_CONTROL, VK_MENU) are read from the modifier state, letters and
// digits from the keyboard state; other keys answer 0.
int16_t GetAsyncKeyState(uint32_t virtualKey);

} // namespace Vellamorph::Platform
