#pragma once
// A node produced or changed the resource with this id.
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

#include <cstdint>

namespace Vellamorph::FXBase {

class ResourceChangedEvent : public Event {
public:
    EventType GetType() const override { return EventType::ResourceChanged; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    std::string GetName() const override { return "Resource Changed"; }

    int32_t resourceId = 0;
};

} // namespace Vellamorph::FXBase
