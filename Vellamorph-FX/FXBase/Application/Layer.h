#pragma once
// A layer as the node model reaches it: its GUID and name, its flags, its own time, its
// top-level nodes (one reference each) and the GUID lookup over every node it holds, built
// on first use after a change. The rest of the layer grows here.
#include "Vellamorph-FX/FXBase/Application/Time.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace Vellamorph::FXBase {

class Node;

class Layer {
public:
    Layer();
    ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // Appends a top-level node, takes a reference and sets the node's layer.
    void AddNode(Node* node);
    uint32_t GetNumNodes() const { return static_cast<uint32_t>(m_nodes.size()); }
    Node* GetNode(uint32_t index) const;
    // Every node, top-level nodes and their sub-nodes depth first.
    void CollectNodes(std::vector<Node*>& out) const;
    // Exact, whole-text match at any depth; null when none.
    Node* FindNodeByGuid(const std::string& guid);
    void InvalidateNodeCaches() { m_guidMapValid = false; }

    std::string guid;
    std::string name;
    bool visible = true;
    bool solo = false;
    Time time;

private:
    std::vector<Node*> m_nodes;
    std::unordered_map<std::string, Node*> m_nodesByGuid;
    bool m_guidMapValid = false;
};

} // namespace Vellamorph::FXBase
