#pragma once
// Something about a layer changed: the layer itself (kind 1), nodes (2), properties (3, 7),
// a node's place in the graph (4), times (5), visibility (6). properties[i] belongs to
// nodes[i]. The flag is carried for the document's listener only.
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

#include <cstdint>
#include <vector>

namespace Vellamorph::FXBase {

class Layer;
class Node;
class Property;

class LayerChangeEvent : public Event {
public:
    EventType GetType() const override { return EventType::LayerChange; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    bool ReachesHiddenLayers() const override { return true; }
    std::string GetName() const override;

    void Clear();
    void SetNodes(const std::vector<Node*>& list) { nodes = list; }
    void SetProperties(const std::vector<Property*>& list) { properties = list; }
    // Same type, kind, layer, and the same nodes and properties in the same order.
    bool IsSameChange(const Event& other) const;

    Layer* layer = nullptr;
    std::vector<Node*> nodes;
    std::vector<Property*> properties;
    int32_t changeKind = 1;
    bool flag = true;
};

} // namespace Vellamorph::FXBase
