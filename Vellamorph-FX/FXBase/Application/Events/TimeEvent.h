#pragma once
// The play head jumped, stepped or playback changed; time is the new play head.
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

namespace Vellamorph::FXBase {

class TimeEvent : public Event {
public:
    EventType GetType() const override { return EventType::Time; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    std::string GetName() const override { return "Time Event"; }
};

} // namespace Vellamorph::FXBase
