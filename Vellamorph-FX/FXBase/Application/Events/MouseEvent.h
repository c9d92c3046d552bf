#pragma once
// A mouse message of the output window: position normalised to -1..1 over the viewport,
// buttons, wheel delta, pixel position and the pixel movement since the previous message.
#include "Vellamorph-FX/FXBase/Application/Events/BaseInputEvent.h"

#include <cstdint>

namespace Vellamorph::FXBase {

class MouseEvent : public BaseInputEvent {
public:
    EventType GetType() const override { return EventType::Mouse; }
    bool ReachesChildNodes() const override { return true; }
    std::string GetName() const override { return "Mouse"; }

    float position[2] = {};
    float position2[2] = {};
    bool leftButton = false;
    bool rightButton = false;
    bool thirdButton = false;
    int32_t wheelDelta = 0;
    int32_t pixel[2] = {};
    int32_t pixel2[2] = {};
    int32_t movement[2] = {};
};

} // namespace Vellamorph::FXBase
