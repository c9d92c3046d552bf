#pragma once
// The nodes of a scene that every layer of it may show: one reference each, in the order
// they were added. The scene holds the collection by one counted reference.
#include "Vellamorph-Core/Core/System/RefCounter.h"

#include <cstdint>
#include <vector>

namespace Vellamorph::FXBase {

class Node;
class SaveContext;
class Scene;

class GlobalNodes : public Core::RefCounter {
public:
    explicit GlobalNodes(Scene* owner) : scene(owner) {}
    ~GlobalNodes() override;
    GlobalNodes(const GlobalNodes&) = delete;
    GlobalNodes& operator=(const GlobalNodes&) = delete;

    // Adds a reference of its own.
    bool AddNode(Node* node);
    uint32_t GetNumNodes() const { return static_cast<uint32_t>(nodes.size()); }
    Node* GetNode(uint32_t index) const { return index < nodes.size() ? nodes[index] : nullptr; }
    bool SaveXml(SaveContext* context) const;

    Scene* scene = nullptr;
    std::vector<Node*> nodes;
};

} // namespace Vellamorph::FXBase
