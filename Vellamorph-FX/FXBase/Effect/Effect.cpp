#include "Vellamorph-FX/FXBase/Effect/Effect.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/Stream.h"
#include "Vellamorph-Core/Core/System/XmlNode.h"
#include "Vellamorph-FX/FXBase/Application/Document.h"
#include "Vellamorph-FX/FXBase/Application/DocumentLoadContext.h"
#include "Vellamorph-FX/FXBase/Application/FactoryManager.h"
#include "Vellamorph-FX/FXBase/Application/NodeChildNode.h"
#include "Vellamorph-FX/FXBase/Application/SaveContext.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Vellamorph::FXBase {

namespace {

// Attribute values are written with the characters XML reserves (and line breaks, which
// attribute parsing would fold) as character references, so every value reads back as it
// was. Written with the string write: a value may be longer than one formatted write holds.
std::string EscapeAttribute(const std::string& value)
{
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        case '\t': out += "&#9;"; break;
        default: out += c; break;
        }
    }
    return out;
}

void WriteText(Core::Stream& stream, const std::string& text)
{
    Core::Stream::WriteString(stream, text, false);
}

void WriteAttribute(Core::Stream& stream, const char* name, const std::string& value)
{
    WriteText(stream, std::string(" ") + name + "=\"" + EscapeAttribute(value) + "\"");
}

void WriteAttribute(Core::Stream& stream, const char* name, int32_t value)
{
    Core::Stream::Printf(stream, " %s=\"%d\"", name, value);
}

// One input-link line; exposure is written only for the node's own list.
void WriteInputLink(Core::Stream& stream, const InputLink& link, bool withExposure)
{
    if (link.guid.empty() || link.inputName.empty())
        return;
    WriteText(stream, "\t\t<InputLink");
    WriteAttribute(stream, "guid", link.guid);
    if (!link.childId.empty())
        WriteAttribute(stream, "childId", link.childId);
    if (!link.nodeInputName.empty())
        WriteAttribute(stream, "nodeInputName", link.nodeInputName);
    WriteAttribute(stream, "inputName", link.inputName);
    if (withExposure && link.childId.empty() && !link.exposedName.empty()) {
        WriteAttribute(stream, "exposedName", link.exposedName);
        WriteAttribute(stream, "exposedOrder", link.exposedOrder);
        WriteText(stream, " />\n");
    } else {
        WriteText(stream, "/>\n");
    }
}

// C atoi over a decimal prefix, saturated to 32 bits instead of overflowing.
int32_t ParseInt(const char* text)
{
    const long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

const char* Attribute(const Core::XmlNode* element, const char* name)
{
    return element->GetAttributeValue(name);
}

const char* AttributeOr(const Core::XmlNode* element, const char* name, const char* alias)
{
    const char* value = element->GetAttributeValue(name);
    return value ? value : element->GetAttributeValue(alias);
}

bool IsElement(const Core::XmlNode* element, const char* name, const char* alias)
{
    return element->name == name || (alias && element->name == alias);
}

} // namespace

bool Effect::Initialise()
{
    UpdateProperties(0.0f);
    return Node::Initialise();
}

void Effect::SetClassInfo(const ClassInfo& info)
{
    if (&info == &classInfo)
        return;
    classInfo = info;
}

bool Effect::SaveXml(SaveContext* context)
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

    // The unloaded-class placeholder writes the class it stands for; that comes with it.
    const std::string classId = context->ScrambleText(classInfo.classId);

    WriteText(s, "<Effect");
    WriteAttribute(s, "classId", classId);
    WriteAttribute(s, "expanded", m_expanded ? 1 : 0);
    WriteAttribute(s, "thumbExpanded", m_thumbExpanded ? 1 : 0);
    WriteAttribute(s, "visible", m_visible ? 1 : 0);
    WriteAttribute(s, "nodegraphVisible", m_nodeGraphVisible ? 1 : 0);
    if (!m_extraDescription.empty())
        WriteAttribute(s, "exdesc", m_extraDescription);
    WriteAttribute(s, "name", m_name);
    WriteAttribute(s, "guid", m_guid);
    WriteAttribute(s, "internalId", m_internalId);
    WriteAttribute(s, "displayGroupKey", m_displayGroupKey);
    Core::Stream::Printf(s, " rect=\"%d %d %d %d\"", m_nodeGraphRect[0], m_nodeGraphRect[1], m_nodeGraphRect[2],
                         m_nodeGraphRect[3]);
    WriteAttribute(s, "keyframeColour", m_keyframeColour);
    WriteAttribute(s, "showTimeBar", m_timeSegmentEnabled ? 1 : 0);
    WriteAttribute(s, "pinned", m_pinned);
    WriteText(s, " >\n");

    if (!m_time.SaveXml(context)) {
        VM_ASSERT_FAILED("false") << "unable to save time";
        return false;
    }
    if (!SaveXmlExtra(context)) {
        VM_ASSERT_FAILED("false") << "unable to save content";
        return false;
    }
    PropertyManager::SaveXml(context);

    if (!m_childNodes.empty()) {
        WriteText(s, "\t<CNS>\n");
        for (const ChildNode* record : m_childNodes) {
            WriteText(s, "\t\t<CN");
            WriteAttribute(s, "name", record->name);
            WriteAttribute(s, "uid", record->uid);
            WriteAttribute(s, "visible", record->visible ? 1 : 0);
            WriteAttribute(s, "rl", record->rect[0]);
            WriteAttribute(s, "rt", record->rect[1]);
            WriteAttribute(s, "rr", record->rect[2]);
            WriteAttribute(s, "rb", record->rect[3]);
            WriteText(s, ">\n");
            record->SaveXml(context);
            if (!record->childLinks.empty()) {
                WriteText(s, "\t<CLS>\n");
                for (const ChildLink& link : record->childLinks) {
                    if (link.guid.empty())
                        continue;
                    WriteText(s, "\t\t<CL");
                    WriteAttribute(s, "guid", link.guid);
                    WriteAttribute(s, "nid", link.subNodeId);
                    WriteText(s, "/>\n");
                }
                WriteText(s, "\t</CLS>\n");
            }
            if (!record->inputLinks.empty()) {
                WriteText(s, "\t<ILS>\n");
                for (const InputLink& link : record->inputLinks)
                    WriteInputLink(s, link, false);
                WriteText(s, "\t</ILS>\n");
            }
            WriteText(s, "\t\t</CN>\n");
        }
        WriteText(s, "\t</CNS>\n");
    }

    if (!m_childLinks.empty()) {
        WriteText(s, "\t<CLS>\n");
        for (const ChildLink& link : m_childLinks) {
            if (link.guid.empty())
                continue;
            WriteText(s, "\t\t<ChildLink");
            WriteAttribute(s, "guid", link.guid);
            WriteAttribute(s, "subNodeId", link.subNodeId);
            WriteText(s, "/>\n");
        }
        WriteText(s, "\t</CLS>\n");
    }

    if (!m_inputLinks.empty()) {
        WriteText(s, "\t<InputLinks>\n");
        for (const InputLink& link : m_inputLinks)
            WriteInputLink(s, link, true);
        WriteText(s, "\t</InputLinks>\n");
    }

    if (!m_embeddedNodeGuids.empty()) {
        WriteText(s, "\t<EmbeddedNodes>\n");
        for (const std::string& guid : m_embeddedNodeGuids) {
            WriteText(s, "\t\t<EmbeddedNode");
            WriteAttribute(s, "guid", guid);
            WriteText(s, " />\n");
        }
        WriteText(s, "\t</EmbeddedNodes>\n");
    }

    if (!m_instanceOwnerGuid.empty() || m_instanceOwnerResource != 0 || m_instanceRoot) {
        // An owner without a node id writes the bare element.
        WriteText(s, "\t<InstanceInfo");
        if (!m_instanceOwnerGuid.empty()) {
            WriteAttribute(s, "nodeId", m_instanceOwnerGuid);
            if (!m_instanceOwnerLayerGuid.empty())
                WriteAttribute(s, "layerId", m_instanceOwnerLayerGuid);
            else if (m_instanceOwnerResource != 0)
                WriteAttribute(s, "resId", m_instanceOwnerResource);
            WriteAttribute(s, "isInstanceRoot", m_instanceRoot ? 1 : 0);
        }
        WriteText(s, ">\n\t</InstanceInfo>\n");
    }

    if (!ManagesOwnSubNodes()) {
        for (uint32_t i = 0; i < GetNumSubNodes(); ++i) {
            Node* sub = GetSubNode(i);
            if (!sub || !sub->SaveXml(context)) {
                VM_ASSERT_FAILED("false") << "unable to save node";
                return false;
            }
        }
    }
    WriteText(s, "</Effect>\n");
    return true;
}

bool Effect::LoadXml(DocumentLoadContext* context)
{
    if (!context) {
        VM_ASSERT_FAILED("false") << "invalid loadContext";
        return false;
    }
    Core::XmlNode* element = context->GetCurrentElement();
    if (!element) {
        VM_ASSERT_FAILED("false") << "invalid xmlNode";
        return false;
    }

    const char* guid = Attribute(element, "guid");
    const char* name = Attribute(element, "name");
    const char* rect = Attribute(element, "rect");
    const char* expanded = Attribute(element, "expanded");
    const char* visible = Attribute(element, "visible");
    const char* nodegraphVisible = Attribute(element, "nodegraphVisible");
    const char* exdesc = Attribute(element, "exdesc");
    const char* pinned = Attribute(element, "pinned");

    if (guid)
        m_guid = guid;
    else
        GenerateNewGuid();
    if (name)
        m_name = name;
    if (rect) {
        // Four integers separated by blanks; a missing one reads as 0.
        const char* at = rect;
        for (int i = 0; i < 4; ++i) {
            while (*at == ' ')
                ++at;
            m_nodeGraphRect[i] = ParseInt(at);
            while (*at && *at != ' ')
                ++at;
        }
    }
    if (expanded)
        m_expanded = ParseInt(expanded) != 0;
    if (visible)
        m_visible = ParseInt(visible) != 0;
    if (nodegraphVisible)
        m_nodeGraphVisible = ParseInt(nodegraphVisible) != 0;
    if (exdesc)
        m_extraDescription = exdesc;
    m_pinned = pinned ? ParseInt(pinned) : 0;

    bool ok = true;
    for (uint32_t i = 0; i < element->GetNumChildren() && ok; ++i) {
        Core::XmlNode* child = element->GetChild(i);
        if (!child) {
            VM_ASSERT_FAILED("false") << "invalid childNode";
            ok = false;
            break;
        }
        context->SetCurrentElement(child);
        if (child->name == "Time") {
            if (!m_time.LoadXml(context)) {
                VM_ASSERT_FAILED("false") << "unable to load time";
                ok = false;
            }
        } else if (IsElement(child, "ChildNodes", "CNS")) {
            ok = LoadChildNodes(context, child);
        } else if (IsElement(child, "ChildLinks", "CLS")) {
            for (uint32_t j = 0; j < child->GetNumChildren(); ++j) {
                const Core::XmlNode* linkElement = child->GetChild(j);
                if (!linkElement || !IsElement(linkElement, "ChildLink", "CL"))
                    continue;
                const char* linkGuid = Attribute(linkElement, "guid");
                if (!linkGuid)
                    continue;
                const char* subNodeId = AttributeOr(linkElement, "subNodeId", "nid");
                if (subNodeId)
                    AddChildLink(linkGuid, subNodeId);
                else
                    AddChildLink(linkGuid);
            }
        } else if (IsElement(child, "InputLinks", "ILS")) {
            for (uint32_t j = 0; j < child->GetNumChildren(); ++j) {
                const Core::XmlNode* linkElement = child->GetChild(j);
                if (!linkElement || !IsElement(linkElement, "InputLink", "IL"))
                    continue;
                const char* linkGuid = Attribute(linkElement, "guid");
                const char* inputName = Attribute(linkElement, "inputName");
                if (!linkGuid || !inputName)
                    continue;
                if (const char* childId = Attribute(linkElement, "childId"))
                    AddInputLinkByGuid(linkGuid, childId, inputName);
                else
                    AddInputLinkByGuid(linkGuid, inputName);
            }
        } else if (IsElement(child, "PropertyManager", "PMAN")) {
            if (!PropertyManager::LoadXml(context)) {
                VM_ASSERT_FAILED("false") << "invalid propertyManager node";
                ok = false;
            }
        } else if (child->name == "Effect") {
            ok = LoadSubEffect(context, child);
        }
        // Instance elements come with the instance node; other elements are not ours.
    }
    context->SetCurrentElement(element);
    return ok;
}

bool Effect::LoadChildNodes(DocumentLoadContext* /*context*/, const Core::XmlNode* element)
{
    for (uint32_t i = 0; i < element->GetNumChildren(); ++i) {
        const Core::XmlNode* cn = element->GetChild(i);
        if (!cn) {
            VM_ASSERT_FAILED("false") << "invalid childNode";
            return false;
        }
        if (!IsElement(cn, "ChildNode", "CN"))
            continue;
        const char* childNodeName = AttributeOr(cn, "nodeName", "name");
        const char* childNodeUniqueId = AttributeOr(cn, "nodeUniqueId", "uid");
        if (!childNodeName || !childNodeUniqueId) {
            VM_ASSERT_FAILED("childNodeName && childNodeUniqueId") << "invalid childNode";
            continue;
        }
        auto* record = new ChildNode(this);
        record->name = childNodeName;
        record->uid = childNodeUniqueId;
        const int32_t defaults[4] = {0, 30, 130, 60};
        const char* rectNames[4][2] = {{"rectLeft", "rl"}, {"rectTop", "rt"}, {"rectRight", "rr"}, {"rectBottom", "rb"}};
        for (int k = 0; k < 4; ++k) {
            const char* value = AttributeOr(cn, rectNames[k][0], rectNames[k][1]);
            record->rect[k] = value ? ParseInt(value) : defaults[k];
        }
        for (uint32_t j = 0; j < cn->GetNumChildren(); ++j) {
            const Core::XmlNode* list = cn->GetChild(j);
            if (!list)
                continue;
            if (IsElement(list, "ChildLinks", "CLS")) {
                for (uint32_t k = 0; k < list->GetNumChildren(); ++k) {
                    const Core::XmlNode* link = list->GetChild(k);
                    if (!link || !IsElement(link, "ChildLink", "CL"))
                        continue;
                    const char* linkGuid = Attribute(link, "guid");
                    if (!linkGuid)
                        continue;
                    const char* subNodeId = AttributeOr(link, "subNodeId", "nid");
                    record->childLinks.push_back(ChildLink{linkGuid, subNodeId ? subNodeId : ""});
                }
            } else if (IsElement(list, "InputLinks", "ILS")) {
                for (uint32_t k = 0; k < list->GetNumChildren(); ++k) {
                    const Core::XmlNode* link = list->GetChild(k);
                    if (!link || !IsElement(link, "InputLink", "IL"))
                        continue;
                    const char* linkGuid = Attribute(link, "guid");
                    const char* inputName = Attribute(link, "inputName");
                    if (!linkGuid || !inputName)
                        continue;
                    InputLink inputLink;
                    inputLink.guid = linkGuid;
                    inputLink.inputName = inputName;
                    if (const char* childId = Attribute(link, "childId"))
                        inputLink.childId = childId;
                    record->inputLinks.push_back(inputLink);
                }
            }
        }
        m_childNodes.push_back(record);
    }
    return true;
}

bool Effect::LoadSubEffect(DocumentLoadContext* context, Core::XmlNode* element)
{
    Node* created = nullptr;
    const char* classId = Attribute(element, "classId");
    Document* document = Document::GetCurrent();
    if (!document) {
        VM_ASSERT_FAILED("false") << "invalid fxDocument";
    } else if (!classId) {
        VM_ASSERT_FAILED("false") << "invalid classId";
    } else {
        FactoryManager* registry =
            document->factoryManager ? document->factoryManager : FactoryManager::GetInstance();
        if (registry)
            created = registry->CreateEffect(classId);
    }
    if (!created) {
        VM_ASSERT_FAILED("false") << "unable to create effect";
        return false;
    }
    // Every class the registry creates is an effect.
    auto* effect = static_cast<Effect*>(created);
    if (!effect->LoadXml(context)) {
        VM_ASSERT_FAILED("false") << "unable to load effect";
        effect->Release();
        return false;
    }
    effect->UpdateProperties(0.0f);
    if (!effect->Initialise()) {
        VM_ASSERT_FAILED("false") << "unable to create/initialise effect";
        effect->Release();
        return false;
    }
    const bool added = AddSubNode(effect);
    effect->Release();
    return added;
}

} // namespace Vellamorph::FXBase
