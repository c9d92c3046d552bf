#pragma once
// A touch message: the player's touch-point table, the render viewport's size and the
// modifier keys (0x10000 Shift, 0x20000 Control, 0x40000 Alt).
#include "Vellamorph-FX/FXBase/Application/Events/BaseInputEvent.h"

#include <cstdint>

namespace Vellamorph::Core {
class TouchPointTracker;
}

namespace Vellamorph::FXBase {

class WindowsTouchEvent : public BaseInputEvent {
public:
    static constexpr int32_t kShift = 0x10000;
    static constexpr int32_t kControl = 0x20000;
    static constexpr int32_t kAlt = 0x40000;

    explicit WindowsTouchEvent(const Core::TouchPointTracker& touch) : touchState(touch) {}

    EventType GetType() const override { return EventType::WindowsTouch; }
    bool ReachesChildNodes() const override { return true; }
    std::string GetName() const override { return "Windows Touch Event"; }

    const Core::TouchPointTracker& touchState;
    int32_t viewportWidth = 0;
    int32_t viewportHeight = 0;
    int32_t modifiers = 0;
};

} // namespace Vellamorph::FXBase
