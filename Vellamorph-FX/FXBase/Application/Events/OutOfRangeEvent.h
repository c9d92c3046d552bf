#pragma once
// A layer or node is no longer rendered or left its time range.
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

namespace Vellamorph::FXBase {

class OutOfRangeEvent : public Event {
public:
    EventType GetType() const override { return EventType::OutOfRange; }
    bool ReachesChildNodes() const override { return false; }
    bool ReachesHiddenLayers() const override { return true; }
    std::string GetName() const override { return "Out Of Range"; }
};

} // namespace Vellamorph::FXBase
