#include "Vellamorph-FX/FXBase/Application/Instance.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Stream.h"
#include "Vellamorph-FX/FXBase/Application/AttributeText.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"

namespace Vellamorph::FXBase {

namespace {

std::string Attribute(const char* name, const std::string& value)
{
    return std::string(" ") + name + "=\"" + QuoteAttributeText(value) + "\"";
}

std::string Attribute(const char* name, int32_t value)
{
    return std::string(" ") + name + "=\"" + std::to_string(value) + "\"";
}

} // namespace

bool Instance::SaveXml(SaveContext* context)
{
    if (!context) {
        VM_ASSERT_FAILED("false") << "invalid saveContext";
        return false;
    }
    if (!context->scriptStream) {
        VM_ASSERT_FAILED("false") << "invalid scriptStream";
        return false;
    }
    Core::Stream& s = *context->scriptStream;
    std::string start = "<Instance";
    start += Attribute("origClassId", originalClassId.empty() ? std::string("invalidClassDesc") : originalClassId);
    start += Attribute("expanded", m_expanded ? 1 : 0);
    start += Attribute("visible", m_visible ? 1 : 0);
    start += Attribute("name", m_name);
    start += Attribute("guid", m_guid);
    start += Attribute("origGuid", originalGuid.empty() ? std::string("invalidGuid") : originalGuid);
    start += Attribute("displayGroupKey", m_displayGroupKey);
    start += " rect=\"" + std::to_string(m_nodeGraphRect[0]) + " " + std::to_string(m_nodeGraphRect[1]) + " " +
             std::to_string(m_nodeGraphRect[2]) + " " + std::to_string(m_nodeGraphRect[3]) + "\" >\n";
    Core::Stream::WriteString(s, start, false);
    if (!m_time.SaveXml(context)) {
        VM_ASSERT_FAILED("false") << "unable to save time";
        return false;
    }
    Core::Stream::WriteString(s, "\t<ChildLinks>\n", false);
    for (const ChildLink& link : m_childLinks) {
        if (!link.guid.empty())
            Core::Stream::WriteString(s, "\t\t<ChildLink" + Attribute("guid", link.guid) +
                                             Attribute("subNodeId", link.subNodeId) + "/>\n",
                                      false);
    }
    Core::Stream::WriteString(s, "\t</ChildLinks>\n\t<InputLinks>\n", false);
    for (const InputLink& link : m_inputLinks) {
        if (link.guid.empty() || link.inputName.empty())
            continue;
        std::string line = "\t\t<InputLink" + Attribute("guid", link.guid);
        if (!link.childId.empty())
            line += Attribute("childId", link.childId);
        if (!link.nodeInputName.empty())
            line += Attribute("nodeInputName", link.nodeInputName);
        Core::Stream::WriteString(s, line + Attribute("inputName", link.inputName) + "/>\n", false);
    }
    Core::Stream::WriteString(s, "\t</InputLinks>\n", false);
    PropertyManager::SaveXml(context);
    for (uint32_t i = 0; i < GetNumSubNodes(); ++i) {
        Node* sub = GetSubNode(i);
        if (!sub || !sub->SaveXml(context)) {
            VM_ASSERT_FAILED("false") << "unable to save node";
            return false;
        }
    }
    if (!SaveXmlTail(context))
        return false;
    Core::Stream::WriteString(s, "</Instance>\n", false);
    return true;
}

std::string GroupNodeInstance::AddConnector(const std::string& id)
{
    connectors.emplace_back();
    connectors.back().id = id;
    return id;
}

bool GroupNodeInstance::SaveXmlTail(SaveContext* context)
{
    Core::Stream& s = *context->scriptStream;
    for (const GroupConnector& c : connectors) {
        Core::Stream::WriteString(s, "\t<GroupConnector" + Attribute("id", c.id) + ">\n", false);
        for (int32_t mode : {2, 3}) {
            for (const GroupConnectorLink& link : c.nodeLinks[mode]) {
                std::string line = "\t\t<GCLink" + Attribute("mode", mode) + Attribute("id", link.id);
                if (!link.childId.empty())
                    line += Attribute("childId", link.childId);
                Core::Stream::WriteString(s, line + "/>\n", false);
            }
        }
        for (const GroupConnectorLink& link : c.inputLinks[1]) {
            std::string line = "\t\t<GCLink" + Attribute("mode", 5) + Attribute("id", link.id);
            if (!link.childId.empty())
                line += Attribute("childId", link.childId);
            Core::Stream::WriteString(s, line + Attribute("inputName", link.inputName) + "/>\n", false);
        }
        Core::Stream::WriteString(s, "\t</GroupConnector>\n", false);
    }
    return true;
}

} // namespace Vellamorph::FXBase
