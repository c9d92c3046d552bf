#pragma once
// Playback started (state 1) or paused (state 2).
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

#include <cstdint>

namespace Vellamorph::FXBase {

class StateEvent : public Event {
public:
    EventType GetType() const override { return EventType::State; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    std::string GetName() const override { return "State Event"; }

    void SetState(int32_t value) { state = value; }

    int32_t state = 0;
};

} // namespace Vellamorph::FXBase
