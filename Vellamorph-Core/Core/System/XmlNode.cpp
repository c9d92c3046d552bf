#include "Vellamorph-Core/Core/System/XmlNode.h"

#include "Vellamorph-Core/Core/System/Log.h"
#include "Vellamorph-Core/Core/System/StringUtils.h"

namespace Vellamorph::Core {

XmlNode::~XmlNode()
{
    Clear();
}

bool XmlNode::AddChild(XmlNode* child)
{
    if (!child) {
        VM_ASSERT_FAILED("child != 0") << "invalid child";
        return false;
    }
    children.PushBack(child);
    return true;
}

bool XmlNode::AddAttribute(XmlAttribute* attribute)
{
    if (!attribute) {
        VM_ASSERT_FAILED("attribute != 0") << "invalid attribute";
        return false;
    }
    attributes.PushBack(attribute);
    return true;
}

XmlNode* XmlNode::GetChild(uint32_t index) const
{
    if (index >= children.count) {
        VM_ASSERT_FAILED("index < GetNumChildren()") << "index out of bounds";
        return nullptr;
    }
    return children.data[index];
}

XmlAttribute* XmlNode::GetAttribute(uint32_t index) const
{
    if (index >= attributes.count) {
        VM_ASSERT_FAILED("index < GetNumAttributes()") << "index out of bounds";
        return nullptr;
    }
    return attributes.data[index];
}

const char* XmlNode::GetAttributeValue(const char* attributeName) const
{
    if (!attributeName)
        return nullptr;
    for (const XmlAttribute* a : attributes)
        if (CompareNoCase(a->name, attributeName) == 0)
            return a->value.c_str();
    return nullptr;
}

void XmlNode::SetText(const std::string& value)
{
    delete text;
    text = new std::string(value);
}

void XmlNode::ClearAttributes()
{
    for (XmlAttribute* a : attributes)
        delete a;
    attributes.count = 0;
}

void XmlNode::Clear()
{
    for (XmlNode* c : children)
        delete c;
    children.count = 0;
    ClearAttributes();
    delete text;
    text = nullptr;
    name.clear();
}

} // namespace Vellamorph::Core
