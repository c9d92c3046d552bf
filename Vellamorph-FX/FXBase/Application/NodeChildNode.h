#pragma once
// A child-node record: one engine object inside a node's own engine node, which the artist
// names, places, links and sets properties on like a node of its own. Owned by its node;
// owns its engine object, its property groups and its input groups.
#include "Vellamorph-FX/FXBase/Application/Node.h"

namespace Vellamorph::FXBase {

class Node::ChildNode : public PropertyManager {
public:
    static constexpr int32_t kRecordWidth = 140;

    explicit ChildNode(Node* owner);
    ~ChildNode() override;

    void ClearInputConnections();
    void CollectInputConnections(bool excludeEnvelopeInputs);
    void RebuildInputConnections();
    Core::Envelope* FindEngineEnvelope(const std::string& envelopeName);

    std::string name;
    std::string uid;
    std::string description;
    Scenegraph::BaseNode* engineNode = nullptr;  // owned
    std::vector<ChildLink> childLinks;
    std::vector<InputLink> inputLinks;
    std::vector<ChildLink> sourceChildLinks;
    std::vector<InputLink> sourceInputLinks;
    std::vector<InputConnection> inputConnections;
    std::vector<InputGroup*> inputGroups;  // owned; entry 0 is the root once built
    int32_t rect[4];                       // set by whoever creates the record
    int32_t reservedValue = 0;
    uint32_t colour = Node::kDefaultColour;
    bool reservedFlag = false;
    bool visible = true;
};

} // namespace Vellamorph::FXBase
