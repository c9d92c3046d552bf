#pragma once
// The part of a group node that the project file carries: the links of nodes inside the
// group to their parent outside it, and the group's connectors. The node class that draws
// and evaluates the group derives from it.
#include "Vellamorph-FX/FXBase/Application/ChildLink.h"
#include "Vellamorph-FX/FXBase/Application/GroupConnector.h"
#include "Vellamorph-FX/FXBase/Effect/Effect.h"

#include <string>
#include <vector>

namespace Vellamorph::FXBase {

class GroupNode : public Effect {
public:
    static constexpr const char* kClassGuid = "39B6FC7B-4FEA-45A7-834E-82F18C38F620";

    // The new connector, owned by the group.
    GroupConnector* AddConnector();
    void AddInternalLink(const std::string& nodeId, const std::string& subNodeId);
    uint32_t GetNumConnectors() const { return static_cast<uint32_t>(connectors.size()); }
    GroupConnector* GetConnector(uint32_t index) { return index < connectors.size() ? &connectors[index] : nullptr; }
    GroupConnector* FindConnector(const std::string& id);

    // The IntPLink and GroupConnector elements, after the node's Time element.
    bool SaveXmlExtra(SaveContext* context) override;

    std::vector<ChildLink> internalLinks;
    std::vector<GroupConnector> connectors;
};

} // namespace Vellamorph::FXBase
