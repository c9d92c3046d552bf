#pragma once
// A node that mirrors another node, named by the mirrored node's GUID and class. What the
// project file carries of it: its own place, time, links and properties, and, for an
// instance of a group node, its connectors. Mirroring itself comes with the node classes.
#include "Vellamorph-FX/FXBase/Application/GroupConnector.h"
#include "Vellamorph-FX/FXBase/Application/Node.h"

#include <string>
#include <vector>

namespace Vellamorph::FXBase {

class Instance : public Node {
public:
    Instance() = default;
    ~Instance() override = default;

    int32_t GetNodeKind() const override { return 1; }
    // The Instance element with its content and sub-nodes.
    bool SaveXml(SaveContext* context) override;
    Scenegraph::BaseNode* GetEngineNode() override { return nullptr; }

    void SetOriginalGuid(const std::string& guid) { originalGuid = guid; }
    void SetOriginalClassId(const std::string& classId) { originalClassId = classId; }

    std::string originalClassId;
    std::string originalGuid;

protected:
    // Content written after the sub-nodes.
    virtual bool SaveXmlTail(SaveContext* /*context*/) { return true; }
};

class GroupNodeInstance : public Instance {
public:
    // Adds a connector with that id and answers the id.
    std::string AddConnector(const std::string& id);
    uint32_t GetNumConnectors() const { return static_cast<uint32_t>(connectors.size()); }

    std::vector<GroupConnector> connectors;

protected:
    bool SaveXmlTail(SaveContext* context) override;
};

} // namespace Vellamorph::FXBase
