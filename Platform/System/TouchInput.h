#pragma once
// Touch inputs as a window's touch message delivers them: the window layer stores one
// message's contacts behind a handle; the receiver reads them once and closes the handle.
// Positions are hundredths of a screen pixel, as Windows reports touch positions.
#include <cstdint>

namespace Vellamorph::Platform {

struct TouchInput {
    int32_t x = 0;
    int32_t y = 0;
    uint32_t id = 0;     // the contact's identifier, stable while it is down
    uint32_t flags = 0;  // kTouchMove, kTouchDown, kTouchUp
    uint32_t time = 0;   // milliseconds
};

constexpr uint32_t kTouchMove = 0x1;
constexpr uint32_t kTouchDown = 0x2;
constexpr uint32_t kTouchUp = 0x4;

struct TouchInputBatch;
using TouchInputHandle = TouchInputBatch*;

// Keeps a copy of count inputs behind a new handle.
TouchInputHandle OpenTouchInputs(const TouchInput* inputs, uint32_t count);
// Copies count inputs into out. False for no handle, no buffer, a record size that is not
// that of TouchInput, or more inputs than the handle holds.
bool ReadTouchInputs(TouchInputHandle handle, uint32_t count, TouchInput* out, int recordSize);
// Frees the handle; none is ignored.
void CloseTouchInputs(TouchInputHandle handle);

} // namespace Vellamorph::Platform
