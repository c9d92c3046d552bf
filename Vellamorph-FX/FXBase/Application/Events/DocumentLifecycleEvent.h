#pragma once
// A document finished loading or merging; the name follows the state.
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

#include <cstdint>

namespace Vellamorph::FXBase {

class DocumentLifecycleEvent : public Event {
public:
    EventType GetType() const override { return EventType::DocumentLifecycle; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    bool ReachesHiddenLayers() const override { return true; }
    std::string GetName() const override
    {
        if (state == 0)
            return "Document Lifecycle Event - Undefined";
        if (state == 1)
            return "Document Lifecycle Event - Loaded";
        return "Document Lifecycle Event - ?";
    }

    int32_t state = 0;
};

} // namespace Vellamorph::FXBase
