#include "Vellamorph-Core/Core/System/TouchPointTracker.h"

namespace Vellamorph::Core {

TouchPointTracker::TouchPointTracker() : timer(true) {}

TouchPointTracker::~TouchPointTracker()
{
    inputs.FreeStorage();
}

void TouchPointTracker::AddIdleTime(double seconds)
{
    for (TouchPoint& point : points)
        point.idle += seconds;
}

void TouchPointTracker::AdvanceIdleTimes()
{
    timer.Tick();
    AddIdleTime(timer.GetDeltaSeconds());
}

int TouchPointTracker::FindSlot(int32_t id)
{
    for (int i = 0; i < kPointCount; ++i)
        if (points[i].id == id)
            return i;

    int slot = -1;
    for (int i = 0; i < kPointCount && slot < 0; ++i) {
        const TouchPoint& p = points[i];
        const bool freeOrLifted = p.id == -1 || (p.x < 0 && p.y < 0);
        if (freeOrLifted && p.idle > 1.0)
            slot = i;
    }
    for (int i = 0; i < kPointCount && slot < 0; ++i)
        if (points[i].id == -1)
            slot = i;
    if (slot < 0) {
        slot = 0;
        double longest = 0.0;
        for (int i = 0; i < kPointCount; ++i) {
            if (points[i].idle > longest) {
                longest = points[i].idle;
                slot = i;
            }
        }
    }
    points[slot].id = id;
    points[slot].held = 0.0;
    return slot;
}

bool TouchPointTracker::ProcessTouchMessage(Platform::TouchWindow* window, uint32_t inputCount,
                                            Platform::TouchInputHandle touchHandle)
{
    // The handle is closed on every path: a message that is not applied must not leak it.
    if (inputCount == 0) {
        Platform::CloseTouchInputs(touchHandle);
        return false;
    }

    timer.Tick();
    const double step = timer.GetDeltaSeconds();
    AddIdleTime(step);

    if (inputs.capacity < inputCount)
        inputs.Reserve(inputCount);
    inputs.count = inputCount;

    int32_t left = 0, top = 0, right = 0, bottom = 0;
    if (window != nullptr)
        window->GetClientRect(left, top, right, bottom);
    const int32_t width = right - left;
    const int32_t height = bottom - top;

    if (inputs.data == nullptr ||
        !Platform::ReadTouchInputs(touchHandle, inputCount, inputs.data, int(sizeof(Platform::TouchInput)))) {
        Platform::CloseTouchInputs(touchHandle);
        return false;
    }

    for (uint32_t i = 0; i < inputCount; ++i) {
        const Platform::TouchInput& input = inputs.data[i];
        // An identifier of 0 is not applied, and claims no slot either.
        if (input.id == 0)
            continue;
        const int slot = FindSlot(int32_t(input.id));
        int32_t x = input.x / 100;
        int32_t y = input.y / 100;
        if (window != nullptr)
            window->ScreenToClient(x, y);

        TouchPoint& point = points[slot];
        point.idle = 0.0;
        if (input.flags & Platform::kTouchUp) {
            point.x = point.y = -1;
        } else {
            point.x = x;
            point.y = y;
            // An empty client area leaves the normalised position as it was.
            if (width != 0)
                point.nx = float(x) / float(width);
            if (height != 0)
                point.ny = float(y) / float(height);
            point.held += step;
        }
    }
    Platform::CloseTouchInputs(touchHandle);
    return true;
}

} // namespace Vellamorph::Core
