#include "Vellamorph-FX/FXBase/Application/GroupNode.h"

#include "Vellamorph-Core/Core/System/Stream.h"
#include "Vellamorph-FX/FXBase/Application/AttributeText.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"

namespace Vellamorph::FXBase {

GroupConnector* GroupNode::AddConnector()
{
    connectors.emplace_back();
    return &connectors.back();
}

void GroupNode::AddInternalLink(const std::string& nodeId, const std::string& subNodeId)
{
    internalLinks.push_back(ChildLink{nodeId, subNodeId});
}

GroupConnector* GroupNode::FindConnector(const std::string& id)
{
    for (GroupConnector& connector : connectors)
        if (connector.id == id)
            return &connector;
    return nullptr;
}

bool GroupNode::SaveXmlExtra(SaveContext* context)
{
    if (!context || !context->scriptStream)
        return false;
    Core::Stream& s = *context->scriptStream;
    for (const ChildLink& link : internalLinks) {
        Core::Stream::WriteString(s,
                                  "\t<IntPLink nodeId=\"" + QuoteAttributeText(link.guid) + "\" subNodeId=\"" +
                                      QuoteAttributeText(link.subNodeId) + "\"></IntPLink>\n",
                                  false);
    }
    for (const GroupConnector& c : connectors) {
        std::string line = "\t<GroupConnector x=\"" + std::to_string(c.x) + "\" y=\"" + std::to_string(c.y) +
                           "\" id=\"" + QuoteAttributeText(c.id) + "\" colour=\"" + std::to_string(c.colour) + "\"";
        if (!c.name.empty())
            line += " name=\"" + QuoteAttributeText(c.name) + "\"";
        Core::Stream::WriteString(s, line + ">\n", false);
        auto writeLinks = [&s](const std::vector<GroupConnectorLink>& links, int32_t mode, bool withInput) {
            for (const GroupConnectorLink& link : links) {
                std::string text = "\t\t<GCLink mode=\"" + std::to_string(mode) + "\" id=\"" +
                                   QuoteAttributeText(link.id) + "\"";
                if (!link.childId.empty())
                    text += " childId=\"" + QuoteAttributeText(link.childId) + "\"";
                if (withInput)
                    text += " inputName=\"" + QuoteAttributeText(link.inputName) + "\"";
                Core::Stream::WriteString(s, text + "/>\n", false);
            }
        };
        for (int32_t mode = 0; mode < GroupConnector::kNumNodeLinkLists; ++mode)
            writeLinks(c.nodeLinks[mode], mode, false);
        for (int32_t i = 0; i < GroupConnector::kNumInputLinkLists; ++i)
            writeLinks(c.inputLinks[i], GroupConnector::kNumNodeLinkLists + i, true);
        Core::Stream::WriteString(s, "\t</GroupConnector>\n", false);
    }
    return true;
}

} // namespace Vellamorph::FXBase
