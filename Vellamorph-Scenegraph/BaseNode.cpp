#include "Vellamorph-Scenegraph/BaseNode.h"

#include <cstring>

namespace Vellamorph::Scenegraph {

void BaseNode::GetNodeInputs(std::vector<Core::NodeInput*>& /*inputs*/)
{
}

uint32_t BaseNode::GetOutputConnectors(std::vector<OutputConnector>& /*outputs*/)
{
    return 0;
}

void BaseNode::SetGuid(const std::string& text)
{
    const size_t n = text.size() < kGuidSize - 1 ? text.size() : kGuidSize - 1;
    std::memcpy(guid, text.data(), n);
    guid[n] = '\0';
}

} // namespace Vellamorph::Scenegraph
