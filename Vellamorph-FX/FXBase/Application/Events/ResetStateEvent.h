#pragma once
// The play head returned to the start without looping, or a layer was reset.
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

namespace Vellamorph::FXBase {

class ResetStateEvent : public Event {
public:
    EventType GetType() const override { return EventType::ResetState; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    std::string GetName() const override { return "Reset State"; }
};

} // namespace Vellamorph::FXBase
