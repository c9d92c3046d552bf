#pragma once
// Sent to a node or layer before it is removed or released.
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

namespace Vellamorph::FXBase {

class StopEvent : public Event {
public:
    EventType GetType() const override { return EventType::Stop; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    std::string GetName() const override { return "Stop Event"; }
};

} // namespace Vellamorph::FXBase
