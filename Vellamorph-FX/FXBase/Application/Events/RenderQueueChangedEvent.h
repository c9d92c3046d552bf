#pragma once
// The render queue changed (sent to the document's listener).
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

namespace Vellamorph::FXBase {

class RenderQueueChangedEvent : public Event {
public:
    EventType GetType() const override { return EventType::RenderQueueChanged; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    std::string GetName() const override { return "Render Queue Changed"; }
};

} // namespace Vellamorph::FXBase
