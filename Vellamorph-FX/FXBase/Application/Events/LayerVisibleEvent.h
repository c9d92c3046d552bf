#pragma once
// A script changed layer visibility; the listed layers are the ones that changed.
#include "Vellamorph-Core/Core/System/Array.h"
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

namespace Vellamorph::FXBase {

class Layer;

class LayerVisibleEvent : public Event {
public:
    EventType GetType() const override { return EventType::LayerVisible; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    bool ReachesHiddenLayers() const override { return true; }
    std::string GetName() const override { return "Layer Visibility Changed"; }

    void AddLayer(Layer* layer) { layers.PushBack(layer); }
    bool ContainsLayer(const Layer* layer) const
    {
        for (const Layer* l : layers)
            if (l == layer)
                return true;
        return false;
    }

    Core::Array<Layer*> layers;
};

} // namespace Vellamorph::FXBase
