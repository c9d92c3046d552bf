#pragma once
// A key message of the output window: the virtual-key code.
#include "Vellamorph-FX/FXBase/Application/Events/BaseInputEvent.h"

#include <cstdint>

namespace Vellamorph::FXBase {

class KeyboardEvent : public BaseInputEvent {
public:
    EventType GetType() const override { return EventType::Keyboard; }
    bool ReachesChildNodes() const override { return true; }
    std::string GetName() const override { return "Keyboard"; }

    int32_t key = 0;
};

} // namespace Vellamorph::FXBase
