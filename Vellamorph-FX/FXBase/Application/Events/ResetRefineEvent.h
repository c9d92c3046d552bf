#pragma once
// The progressive refinement of a layer starts again.
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

namespace Vellamorph::FXBase {

class Layer;

class ResetRefineEvent : public Event {
public:
    explicit ResetRefineEvent(Layer* refinedLayer = nullptr) : layer(refinedLayer) {}

    EventType GetType() const override { return EventType::ResetRefine; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    std::string GetName() const override { return "Reset Refine"; }

    Layer* layer;
};

} // namespace Vellamorph::FXBase
