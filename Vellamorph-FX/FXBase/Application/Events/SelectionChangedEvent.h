#pragma once
// The editor's selection changed: the layer, the selected nodes, properties, objects and
// time segments, a flag and the ordered selection entries. The selection-set code fills it.
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

#include <vector>

namespace Vellamorph::FXBase {

class Layer;
class Node;
class Property;
class TimeSegment;

class SelectionChangedEvent : public Event {
public:
    EventType GetType() const override { return EventType::SelectionChanged; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    std::string GetName() const override { return "Selection Changed"; }

    Layer* layer = nullptr;
    std::vector<Node*> nodes;
    std::vector<Property*> properties;
    std::vector<void*> objects;
    std::vector<TimeSegment*> segments;
    bool flag = false;
    std::vector<void*> entries;
};

} // namespace Vellamorph::FXBase
