#pragma once
// The play head passed the end and wrapped while looping.
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

namespace Vellamorph::FXBase {

class TimeLoopedEvent : public Event {
public:
    EventType GetType() const override { return EventType::TimeLooped; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    std::string GetName() const override { return "Time Looped"; }
};

} // namespace Vellamorph::FXBase
