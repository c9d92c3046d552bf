#pragma once
// A layer rebuilt its node hierarchy.
#include "Vellamorph-FX/FXBase/Application/Events/Event.h"

#include <vector>

namespace Vellamorph::FXBase {

class Node;

class HierarchyRebuiltEvent : public Event {
public:
    EventType GetType() const override { return EventType::HierarchyRebuilt; }
    bool ReachesChildNodes() const override { return true; }
    bool ReachesAllNodes() const override { return true; }
    bool ReachesHiddenLayers() const override { return true; }
    std::string GetName() const override { return "Hierarchy Rebuilt"; }

    void SetNodes(const std::vector<Node*>& list) { nodes = list; }

    std::vector<Node*> nodes;
    bool rebuilt = true;
};

} // namespace Vellamorph::FXBase
