#include "Vellamorph-Core/Core/System/XmlNode.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"

namespace Vellamorph::Core {

XmlNode::~XmlNode() { Clear(); }

bool XmlNode::AddChild(XmlNode* child)
{
    if (!child) {
        VM_ASSERT_FAILED("child != 0") << "invalid child";
        return false;
    }
    m_children.PushBack(child);
    return true;
}

bool XmlNode::AddAttribute(XmlAttribute* attribute)
{
    if (!attribute) {
        VM_ASSERT_FAILED("attribute != 0") << "invalid attribute";
        return false;
    }
    m_attributes.PushBack(attribute);
    return true;
}

XmlNode* XmlNode::GetChild(uint32_t index) const
{
    if (index >= GetNumChildren()) {
        VM_ASSERT_FAILED("index < GetNumChildren()") << "index out of bounds";
        return nullptr;
    }
    return m_children[index];
}

XmlAttribute* XmlNode::GetAttribute(uint32_t index) const
{
    if (index >= GetNumAttributes()) {
        VM_ASSERT_FAILED("index < GetNumAttributes()") << "index out of bounds";
        return nullptr;
    }
    return m_attributes[index];
}

const char* XmlNode::GetAttributeValue(const std::string& attributeName) const
{
    for (const XmlAttribute* attribute : m_attributes)
        if (CompareNoCase(attribute->name, attributeName) == 0)
            return attribute->value.c_str();
    return nullptr;
}

void XmlNode::SetText(const std::string& text)
{
    delete m_text;
    m_text = new std::string(text);
}

void XmlNode::ClearAttributes()
{
    for (XmlAttribute* attribute : m_attributes)
        delete attribute;
    m_attributes.count = 0;
}

void XmlNode::Clear()
{
    for (XmlNode* child : m_children)
        delete child;
    m_children.count = 0;
    ClearAttributes();
    delete m_text;
    m_text = nullptr;
    name.clear();
}

} // namespace Vellamorph::Core
